// The front ends hold no words of their own: every string literal in
// src/gui and src/cli is a key, a name, a file name or a format, never a
// text the user reads. A text belongs in src/texts (see Words.h).

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace {

struct Literal
{
    int line;
    QString text;   // as written, escapes kept, adjacent pieces joined
    QString callee; // the call it is an argument of, without Qt's string wrappers
    bool compared;  // an operand of == or !=
};

// Calls whose string arguments are never shown as words: object names and
// property keys, environment variables, file names and filters, options of
// the command line, font families, patterns and the text searched in.
const QSet<QString> NotShownCalls = {
    QStringLiteral("setObjectName"), QStringLiteral("findChild"), QStringLiteral("property"), QStringLiteral("setProperty"),
    QStringLiteral("LazyPage"), QStringLiteral("makeArrow"), QStringLiteral("pixelFont"),
    QStringLiteral("qEnvironmentVariable"), QStringLiteral("value"), QStringLiteral("indexOf"),
    QStringLiteral("startsWith"), QStringLiteral("contains"), QStringLiteral("setApplicationName"),
    QStringLiteral("setDesktopFileName"), QStringLiteral("load"), QStringLiteral("filePath"),
    QStringLiteral("setNameFilter"), QStringLiteral("setDefaultSuffix"), QStringLiteral("toString"),
    QStringLiteral("QCommandLineOption"), QStringLiteral("QRegularExpression"),
};

// Keys and formats that no call gives away.
const QSet<QString> Keys = {
    QStringLiteral("yyyy"),   // a date format's year
    QStringLiteral("LC_ALL"), QStringLiteral("LC_TIME"), QStringLiteral("LANG"), // the locale's variables
    QStringLiteral("COM%1"),   // a port's name
    QStringLiteral("raise\\n"), // the request to the running instance
    QStringLiteral("?subject="), // the mail link's subject
    QStringLiteral("ports"), QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("diff"),
    QStringLiteral("check"), // the command words
    QStringLiteral("velmora-cli"), // the command line's working folder
};

// Files that write a format for programs (the JSON report): their literals
// are the format's keys and values, which scripts rely on, in no language.
const QSet<QString> FormatFiles = {QStringLiteral("JsonReport.cpp")};

const QSet<QString> StringWrappers = {
    QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"), QStringLiteral("fromUtf8"),
    QStringLiteral("fromLatin1"), QStringLiteral("QByteArrayLiteral"), QStringLiteral("QString"),
};

// The name called at the '(' at `open`, without its class and template
// arguments: for a declaration "Type name(" the type.
QString calleeAt(const QString &code, qsizetype open)
{
    static const QRegularExpression name(QStringLiteral("([A-Za-z_][\\w:]*)\\s*$"));
    static const QRegularExpression type(QStringLiteral("([A-Za-z_][\\w:]*)\\s+$"));
    static const QSet<QString> keywords = {QStringLiteral("return"), QStringLiteral("throw"), QStringLiteral("new"),
                                           QStringLiteral("else"), QStringLiteral("case")};
    qsizetype end = open;
    while (end > 0 && code.at(end - 1).isSpace())
        --end;
    if (end > 1 && code.at(end - 1) == u'>' && code.at(end - 2) != u'-') {
        for (int depth = 0; end > 0; --end) {
            depth += code.at(end - 1) == u'>' ? 1 : code.at(end - 1) == u'<' ? -1 : 0;
            if (depth == 0) {
                --end;
                break;
            }
        }
    }
    QString before = code.left(end);
    const auto called = name.match(before);
    if (!called.hasMatch())
        return QString();
    before.truncate(called.capturedStart(1));
    const auto declared = type.match(before);
    const QString callee = declared.hasMatch() && !keywords.contains(declared.captured(1)) ? declared.captured(1)
                                                                                          : called.captured(1);
    return callee.section(QStringLiteral("::"), -1);
}

// The string literals of C++ source `code`, comments and preprocessor lines left out.
QList<Literal> literalsOf(const QString &code)
{
    QList<Literal> found;
    QList<QString> calls; // one entry for each open '('
    int line = 1;
    qsizetype lastEnd = -1; // where the previous literal ended, to join adjacent ones
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        if (c == u'\n') {
            ++line;
        } else if (code.mid(i, 2) == QLatin1String("//") || (c == u'#' && (i == 0 || code.at(i - 1) == u'\n'))) {
            i = code.indexOf(u'\n', i) - 1;
            if (i < 0)
                break;
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            line += code.mid(i, end - i).count(u'\n');
            i = end + 1;
        } else if (c == u'(') {
            calls << calleeAt(code, i);
        } else if (c == u')' && !calls.isEmpty()) {
            calls.removeLast();
        } else if (c == u'\'' || c == u'"') {
            qsizetype end = i + 1;
            while (end < n && code.at(end) != c)
                end += code.at(end) == u'\\' ? 2 : 1;
            const QString text = code.mid(i + 1, end - i - 1);
            if (c == u'"') {
                if (lastEnd >= 0 && code.mid(lastEnd, i - lastEnd).trimmed().isEmpty()) {
                    found.last().text += text;
                } else {
                    QList<QString> outer = calls;
                    while (!outer.isEmpty() && StringWrappers.contains(outer.last()))
                        outer.removeLast();
                    static const QRegularExpression comparison(QStringLiteral("[=!]=\\s*(\\w+\\()?\\s*$"));
                    found.append({line, text, outer.isEmpty() ? QString() : outer.last(),
                                  comparison.match(code.left(i)).hasMatch()});
                }
                lastEnd = end + 1;
            }
            i = end;
        }
    }
    return found;
}

// True for a literal the user could read as words: two letters in a row once
// placeholders and escapes are taken out, not a path, a file name or a file
// filter, not compared with, not given to a call that shows no words, and no
// known key.
bool userFacing(const Literal &literal)
{
    static const QRegularExpression noise(QStringLiteral("%\\d|\\\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|.)"));
    static const QRegularExpression letters(QStringLiteral("\\p{L}{2}"));
    static const QRegularExpression fileName(QStringLiteral("^[\\w%.-]*\\.[a-z]{2,4}$"));
    QString plain = literal.text;
    plain.remove(noise);
    if (!plain.contains(letters) || plain.contains(u'/') || plain.contains(u'*') || fileName.match(plain).hasMatch())
        return false;
    return !literal.compared && !NotShownCalls.contains(literal.callee) && !Keys.contains(literal.text);
}

} // namespace

class TestFrontEndWords : public QObject
{
    Q_OBJECT
private slots:
    void noTextOutsideTheTexts()
    {
        QStringList faults;
        for (const QString &folder : {QStringLiteral("gui"), QStringLiteral("cli")}) {
            const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/src/") + folder);
            const QStringList files = dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
            QVERIFY(!files.isEmpty());
            for (const QString &name : files) {
                if (FormatFiles.contains(name))
                    continue;
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                for (const Literal &literal : literalsOf(QString::fromUtf8(file.readAll()))) {
                    if (userFacing(literal))
                        faults << QStringLiteral("src/%1/%2:%3: \"%4\"").arg(folder, name).arg(literal.line).arg(literal.text);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The scan itself: what it takes for words and what for keys.
    void tellsWordsFromKeys_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("label text") << "label->setText(QStringLiteral(\"Lesen\"));" << true;
        QTest::newRow("message joined over lines") << "throw CliError(QStringLiteral(\"%1: \"\n  \"no such port\"));" << true;
        QTest::newRow("one word into a variable") << "const QString tab = QStringLiteral(\"Monitor\");" << true;
        QTest::newRow("object name") << "box.setObjectName(QStringLiteral(\"QuitQuestion\"));" << false;
        QTest::newRow("option of a declaration") << "const QCommandLineOption log(QStringLiteral(\"log\"));" << false;
        QTest::newRow("format") << "QStringLiteral(\"%1 (%2)\").arg(a, b);" << false;
        QTest::newRow("escapes only") << "text += QStringLiteral(\"\\n\\n\");" << false;
        QTest::newRow("file name") << "scratch.copy(\"read.ini\");" << false;
        QTest::newRow("path") << "folder + QStringLiteral(\"ports/\");" << false;
        QTest::newRow("compared") << "if (text == QLatin1String(\"ok\"))" << false;
        QTest::newRow("in a comment") << "// setText(QStringLiteral(\"Lesen\"))\nint x;" << false;
        QTest::newRow("include") << "#include \"texts/Words.h\"\n" << false;
    }
    void tellsWordsFromKeys()
    {
        QFETCH(QString, code);
        QFETCH(bool, flagged);
        const QList<Literal> literals = literalsOf(code);
        QCOMPARE(std::any_of(literals.begin(), literals.end(), userFacing), flagged);
    }
};

QTEST_GUILESS_MAIN(TestFrontEndWords)
#include "tst_frontendwords.moc"
