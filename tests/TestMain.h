#pragma once
// Each folder's test classes are linked into one program, so that Qt's and
// QtTest's headers are compiled once per unity unit rather than once per
// class. Every class still runs alone in its own process: the program's first
// argument names it by its source file ("tst_frame"), and the arguments after
// it go to QtTest as usual.
//
// A test file ends in QtTest's own QTEST_MAIN, QTEST_GUILESS_MAIN or
// QTEST_APPLESS_MAIN, as a single-class program has it. The folder program
// has this header included before each of its sources (tests/CMakeLists.txt),
// so those macros register the class here instead of defining main(); built
// with -DVELMORA_TEST_PER_CLASS=ON, each class is its own program and QtTest's
// macros stay as they are.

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

// What QtTest's main does: the class's initMain() first, then the
// application object, then the test object.
template<class Test, class Application>
int run(int argc, char **argv)
{
    QTest::Internal::callInitMain<Test>();
    Application app(argc, argv);
    if constexpr (!std::is_same_v<Application, NoApplication>)
        app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace TestMain

#define VELMORA_TEST_REGISTER(Test, Application) \
    [[maybe_unused]] static const bool registered##Test = TestMain::add(__FILE__, &TestMain::run<Test, Application>);

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN

// QApplication where the program has widgets, QGuiApplication where it has
// only the GUI library, as QtTest chooses.
#if defined(QT_WIDGETS_LIB)
#define QTEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QApplication)
#elif defined(QT_GUI_LIB)
#define QTEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QGuiApplication)
#else
#define QTEST_MAIN(Test) VELMORA_TEST_REGISTER(Test, QCoreApplication)
#endif
#define QTEST_GUILESS_MAIN(Test) VELMORA_TEST_REGISTER(Test, QCoreApplication)
#define QTEST_APPLESS_MAIN(Test) VELMORA_TEST_REGISTER(Test, TestMain::NoApplication)
