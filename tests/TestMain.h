#pragma once
// Each folder's test classes are linked into one program, so that Qt's and
// QtTest's headers are compiled once per unity unit rather than once per
// class. Every class still runs alone in its own process: the program's first
// argument names it by its source file ("tst_frame"), and the arguments after
// it go to QtTest as usual. A test file ends with one of the macros below
// where a single-class program would have QtTest's QTEST_*MAIN of the same
// name; each sets up the same application object before the test object.

#include <QtTest>

#include <type_traits>

namespace TestMain {

using RunTest = int (*)(int argc, char **argv);

// Registers the test class of sourceFile (its __FILE__); returns true so that
// the macros can call it while the program's statics are set up.
bool add(const char *sourceFile, RunTest run);

struct NoApplication
{
    NoApplication(int &, char **) {}
};

template<class Test, class Application>
int run(int argc, char **argv)
{
    Application app(argc, argv);
    if constexpr (!std::is_same_v<Application, NoApplication>)
        app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace TestMain

#define VELMORA_TEST_REGISTER(Test, Application) \
    [[maybe_unused]] static const bool registered##Test = TestMain::add(__FILE__, &TestMain::run<Test, Application>);

// QApplication where the program has widgets, QGuiApplication where it has
// only the GUI library.
#if defined(QT_WIDGETS_LIB)
#define VELMORA_TEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QApplication)
#elif defined(QT_GUI_LIB)
#define VELMORA_TEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QGuiApplication)
#else
#define VELMORA_TEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QCoreApplication)
#endif
#define VELMORA_TEST_GUILESS_MAIN(Test) VELMORA_TEST_REGISTER(Test, QCoreApplication)
#define VELMORA_TEST_APPLESS_MAIN(Test) VELMORA_TEST_REGISTER(Test, TestMain::NoApplication)
