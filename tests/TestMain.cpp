// The main function of a folder's test program: runs the one test class its
// first argument names.

#include "TestMain.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Registered
{
    std::string sourceFile;
    TestMain::RunTest run;
};

std::map<std::string, Registered> &registry()
{
    static std::map<std::string, Registered> tests;
    return tests;
}

} // namespace

bool TestMain::add(const char *sourceFile, RunTest run)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(sourceFile)).completeBaseName().toStdString();
    registry()[name] = Registered{sourceFile, run};
    return true;
}

int main(int argc, char *argv[])
{
    const auto found = argc > 1 ? registry().find(argv[1]) : registry().end();
    if (found == registry().end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\nTEST is one of:", argv[0]);
        for (const auto &entry : registry())
            std::fprintf(stderr, " %s", entry.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
#ifdef QT_TESTCASE_BUILDDIR
    // What QtTest's own main records for QFINDTESTDATA.
    QTest::setMainSourcePath(found->second.sourceFile.c_str(), QT_TESTCASE_BUILDDIR);
#endif
    // The test sees the program's name, then its own options.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second.run(argc - 1, arguments.data());
}
