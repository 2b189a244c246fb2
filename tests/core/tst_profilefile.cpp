/*
 * Table-driven checks of ProfileFile::readValue and ProfileFile::writeValue, both of which take
 * and return raw file bytes as QByteArray. QtTest runs each `_data` slot first to add named rows,
 * then runs the matching slot once per row, which fetches the columns, calls the function and
 * compares. The reading rows cover line ends, headers, trimming, quotes, comments, first-match
 * rules, case folding, a length cut and a leading Utf8Bom. The writing rows cover where a new
 * section or key lands and which line ends, spellings and marks survive. readSurvivesGarbage feeds
 * seeded random bytes to both functions.
 */
#include "FileBytes.h"
#include "core/ProfileFile.h"

#include <QtTest>

class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void readValue_data();
    void readValue();
    void readSurvivesGarbage();
    void writeValue_data();
    void writeValue();
};

void TestProfileFile::readValue_data()
{
    // `content` is the whole file, `section` and `key` are the names asked for, and `value` is
    // only compared in rows where `found` is true.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    // A null array that fills the value column of rows expecting no result; readValue() never
    // compares it.
    const QByteArray none;
    // line ends
    QTest::newRow("empty") << QByteArray("") << QByteArray("S") << QByteArray("k") << false << none;
    QTest::newRow("crlf") << QByteArray("[S]\r\nk=v\r\n") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // The [A] section's k=1 comes first in the file, so getting "v" shows that a bare LF ends the
    // line and lets [S] start a new section.
    QTest::newRow("lf only") << QByteArray("[A]\nk=1\n[S]\nk=v\n") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    QTest::newRow("cr only") << QByteArray("[A]\rk=1\r[S]\rk=v\r") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // A last line with no line end still yields its value.
    QTest::newRow("no end at eof") << QByteArray("[S]\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // headers
    QTest::newRow("indented header") << QByteArray(" \t[S]\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // Blanks and tabs inside the brackets are trimmed off the section name.
    QTest::newRow("blanks in brackets") << QByteArray("[ S\t]\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // The name stops at the first ']', and the rest of the header line ("x] ; note") is ignored,
    // so the section is S.
    QTest::newRow("name ends at first ]") << QByteArray("[S]x] ; note\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // "[T" has no closing bracket, so it is not a header: S stays open and k=v still belongs to
    // it.
    QTest::newRow("no ] is no header") << QByteArray("[S]\r\n[T\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    QTest::newRow("no ] opens nothing") << QByteArray("[T\r\nk=v") << QByteArray("T") << QByteArray("k") << false << none;
    // Keys above the first header belong to no section, so [S], which has no keys, gives no value.
    QTest::newRow("key before any section") << QByteArray("k=1\r\n[S]\r\n") << QByteArray("S") << QByteArray("k") << false << none;
    // keys and values
    QTest::newRow("blanks around =") << QByteArray("[S]\r\n \tk \t= \t v w \t\r\n") << QByteArray("S") << QByteArray("k") << true << QByteArray("v w");
    // The section and key names passed in are trimmed the same way as the names in the file.
    QTest::newRow("asked name trimmed") << QByteArray("[S]\r\nk=v") << QByteArray(" S ") << QByteArray(" k") << true << QByteArray("v");
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=  \r\n") << QByteArray("S") << QByteArray("k") << true << QByteArray("");
    // Only after trimming is one matching pair of quotes removed, so the blanks inside the quotes
    // survive: ` "  a b " ` gives "  a b ".
    QTest::newRow("double quotes") << QByteArray("[S]\r\nk= \"  a b \" ") << QByteArray("S") << QByteArray("k") << true << QByteArray("  a b ");
    QTest::newRow("single quotes") << QByteArray("[S]\r\nk='x'") << QByteArray("S") << QByteArray("k") << true << QByteArray("x");
    // Only the outer pair goes, so ""x"" gives "x" with its quotes.
    QTest::newRow("only one pair") << QByteArray("[S]\r\nk=\"\"x\"\"") << QByteArray("S") << QByteArray("k") << true << QByteArray("\"x\"");
    // A double quote and a single quote do not form a pair, so the value stays as written; a lone
    // quote is not stripped either.
    QTest::newRow("unmatched quotes") << QByteArray("[S]\r\nk=\"abc'") << QByteArray("S") << QByteArray("k") << true << QByteArray("\"abc'");
    QTest::newRow("lone quote") << QByteArray("[S]\r\nk=\"") << QByteArray("S") << QByteArray("k") << true << QByteArray("\"");
    // The line splits at its first '=', so the value keeps any later '='.
    QTest::newRow("second = in value") << QByteArray("[S]\r\nk=a=b") << QByteArray("S") << QByteArray("k") << true << QByteArray("a=b");
    // A line whose first non-blank byte is ';' is a comment, including when it is indented.
    QTest::newRow("comments") << QByteArray("[S]\r\n;k=1\r\n  ;k=2\r\nk=3") << QByteArray("S") << QByteArray("k") << true << QByteArray("3");
    QTest::newRow("line without =") << QByteArray("[S]\r\nk\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // When a key appears twice in a section, the first one wins.
    QTest::newRow("first duplicate key") << QByteArray("[S]\r\nk=1\r\nk=2") << QByteArray("S") << QByteArray("k") << true << QByteArray("1");
    // [s] matches S without regard to case, so it is a duplicate; only the first [S] is searched,
    // and since it holds only a, no value is found.
    QTest::newRow("first duplicate section") << QByteArray("[S]\r\na=1\r\n[s]\r\nk=2") << QByteArray("S") << QByteArray("k") << false << none;
    // case
    QTest::newRow("ascii case") << QByteArray("[sEcTiOn]\r\nKeY=v") << QByteArray("SECTION") << QByteArray("key") << true << QByteArray("v");
    // Without Utf8Bom, these rows expect single bytes above 0x7F in headers and keys to fold case
    // byte by byte, as the Windows-1252 note below says; the third row expects two bytes that are
    // not letters to stay distinct.
    QTest::newRow("umlaut case") << QByteArray("[\xC4rger]\r\n\xDC=\xE4") << QByteArray("\xE4rger") << QByteArray("\xFC") << true << QByteArray("\xE4");
    QTest::newRow("S caron case") << QByteArray("[\x8A]\r\n\x9F=v") << QByteArray("\x9A") << QByteArray("\xFF") << true << QByteArray("v");
    QTest::newRow("times is no letter") << QByteArray("[\xD7]\r\nk=v") << QByteArray("\xF7") << QByteArray("k") << false << none;
    // length
    QTest::newRow("5000 characters") << QByteArray("[S]\r\nk=" + QByteArray(5000, 'x')) << QByteArray("S") << QByteArray("k") << true << QByteArray(2047, 'x');
    // The quotes come off before the cut: the 5002-byte quoted value gives 2047 'y'. If the cut
    // came first, the closing quote would be gone and the opening one would stay.
    QTest::newRow("cut after quotes") << QByteArray("[S]\r\nk=\"" + QByteArray(5000, 'y') + '"') << QByteArray("S") << QByteArray("k") << true << QByteArray(2047, 'y');
    // UTF-8
    QTest::newRow("bom") << QByteArray(Utf8Bom + "[S]\r\nk=v") << QByteArray("S") << QByteArray("k") << true << QByteArray("v");
    // After Utf8Bom, case folding works on multi-byte characters, so the two-byte header matches
    // the two-byte name asked for.
    QTest::newRow("bom umlaut case") << QByteArray(Utf8Bom + "[\xC3\x84rger]\r\nk=v") << QByteArray("\xC3\xA4rger") << QByteArray("k") << true << QByteArray("v");
    // Byte-wise Windows-1252 folding would take U+014A and U+015A for one letter.
    QTest::newRow("bom distinct letters") << QByteArray(Utf8Bom + "[\xC5\x8A]\r\nk=v") << QByteArray("\xC5\x9A") << QByteArray("k") << false << none;
    // After Utf8Bom, the cut counts characters, not bytes: 3000 two-byte characters give 2047
    // characters, which is 4094 bytes, and no character is split.
    QTest::newRow("bom cut in characters") << QByteArray(Utf8Bom + "[S]\r\nk=" + QByteArray("\xC3\xA4").repeated(3000)) << QByteArray("S") << QByteArray("k") << true << QByteArray("\xC3\xA4").repeated(2047);
    // Utf8Bom counts only at offset 0; here its bytes start the line before "[S]", so that line is
    // not a header and S never opens.
    QTest::newRow("bom only at start") << QByteArray("[A]\r\n" + Utf8Bom + "[S]\r\nk=v") << QByteArray("S") << QByteArray("k") << false << none;
}

void TestProfileFile::readValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    // readValue() returns a std::optional; the value is only dereferenced when the row expects
    // one.
    const auto result = ProfileFile::readValue(content, section, key);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

void TestProfileFile::readSurvivesGarbage()
{
    // The fixed seed makes the "random" bytes the same on every run, so a failure can be repeated.
    QRandomGenerator random(1234);
    // 64 KiB is a multiple of 4, so fillRange() covers the whole buffer with quint32 words.
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
    // Headers, '=' and NUL bytes among the noise; the section after it still counts.
    static const char noise[] = "\r\n[\x00\x01=\xFF]\r\n[=\r\n=\r\n]=[\0\0";
    garbage += QByteArray(noise, sizeof noise - 1);
    QVERIFY(!ProfileFile::readValue(garbage, "S", "k"));
    // The "\r\n" ends whatever partial line the noise left, so [S] starts its own line. The NUL in
    // the value is added with QByteArray(1, '\0') because a string literal would end there.
    const QByteArray content = garbage + "\r\n[S]\r\nk=a" + QByteArray(1, '\0') + "b";
    // The expected value is built with an explicit length of 3, so the NUL is part of it;
    // readValue() must return the bytes on both sides of it.
    QCOMPARE(ProfileFile::readValue(content, "S", "k"), std::optional<QByteArray>(QByteArray("a\0b", 3)));
    // Even on pure noise, writeValue() must return some content to save.
    QVERIFY(!ProfileFile::writeValue(garbage, "S", "k", "v").isEmpty());
}

void TestProfileFile::writeValue_data()
{
    // `after` is the exact, complete file that writeValue() must return.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // An empty input becomes a new section with one key, and each line ends in CRLF.
    QTest::newRow("new file") << QByteArray() << QByteArray("S") << QByteArray("k") << QByteArray("v")
                              << QByteArray("[S]\r\nk=v\r\n");
    // A new section goes at the very end, after any trailing blank and comment lines.
    QTest::newRow("new section at end") << QByteArray("[A]\r\na=1\r\n\r\n; end\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                        << QByteArray("[A]\r\na=1\r\n\r\n; end\r\n[S]\r\nk=v\r\n");
    // A last line with no line end gets a CRLF before the new section is added.
    QTest::newRow("new section, last line open") << QByteArray("[A]\r\na=1") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                                 << QByteArray("[A]\r\na=1\r\n[S]\r\nk=v\r\n");
    QTest::newRow("keys before any section") << QByteArray("k=1\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                             << QByteArray("k=1\r\n[S]\r\nk=v\r\n");
    // A new key goes right after the section's last key line, ahead of the odd line, blank line
    // and comment that follow it.
    QTest::newRow("new key after last key line") << QByteArray("[S]\r\na=1\r\nodd line\r\n\r\n; c\r\n[T]\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                                 << QByteArray("[S]\r\na=1\r\nk=v\r\nodd line\r\n\r\n; c\r\n[T]\r\n");
    // In a section with no key lines, the new key goes right after the header; the commented-out
    // ";k=1" does not count as a key.
    QTest::newRow("new key in keyless section") << QByteArray("[S]\r\n\r\n;k=1\r\n[T]\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                                << QByteArray("[S]\r\nk=v\r\n\r\n;k=1\r\n[T]\r\n");
    QTest::newRow("new key, last line open") << QByteArray("[S]\r\na=1") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                             << QByteArray("[S]\r\na=1\r\nk=v\r\n");
    QTest::newRow("new key, header open") << QByteArray("[S]") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                          << QByteArray("[S]\r\nk=v\r\n");
    // The inserted line always ends in CRLF, even in a file that uses LF; the existing lines keep
    // their LF.
    QTest::newRow("new key in lf file") << QByteArray("[S]\na=1\n[T]\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                        << QByteArray("[S]\na=1\nk=v\r\n[T]\n");
    // [s] and KEY match S and key without regard to case. The line is rewritten as the file's
    // spelling of the key, then '=', then the value, with no blanks, and it keeps its own LF;
    // every other line is left byte for byte.
    QTest::newRow("replace in place") << QByteArray("; top\r\n\t[s]\n  KEY \t= old \nx = 1\r\n") << QByteArray("S") << QByteArray("key") << QByteArray("v")
                                      << QByteArray("; top\r\n\t[s]\nKEY=v\nx = 1\r\n");
    // Line ends made of CR alone are kept when a value is replaced in place.
    QTest::newRow("replace, cr only") << QByteArray("[S]\rk=1\ra=2\r") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                      << QByteArray("[S]\rk=v\ra=2\r");
    // A replaced last line with no line end gets none added.
    QTest::newRow("replace, last line open") << QByteArray("[S]\r\nk=1") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                             << QByteArray("[S]\r\nk=v");
    // Only the first duplicate is replaced, and it keeps the file's spelling "k" even though "K"
    // was asked for.
    QTest::newRow("replace first duplicate key") << QByteArray("[S]\r\nk=1\r\nk=2\r\n") << QByteArray("S") << QByteArray("K") << QByteArray("v")
                                                 << QByteArray("[S]\r\nk=v\r\nk=2\r\n");
    // The key goes into the first [S]; the later [S] with k=1 is not touched.
    QTest::newRow("first duplicate section") << QByteArray("[S]\r\na=1\r\n[T]\r\n[S]\r\nk=1\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                             << QByteArray("[S]\r\na=1\r\nk=v\r\n[T]\r\n[S]\r\nk=1\r\n");
    // Each CR and each LF in the value becomes one blank, so "\r\n" turns into two: "a\r\nb\rc\nd"
    // is written as "a  b c d".
    QTest::newRow("cr and lf in value") << QByteArray("[S]\r\nk=1\r\n") << QByteArray("S") << QByteArray("k") << QByteArray("a\r\nb\rc\nd")
                                        << QByteArray("[S]\r\nk=a  b c d\r\n");
    // A value that reading would change is quoted: reading gives it back.
    QTest::newRow("blanks at the ends quoted") << QByteArray() << QByteArray("S") << QByteArray("k") << QByteArray(" \"q\" ")
                                               << QByteArray("[S]\r\nk=\" \"q\" \"\r\n");
    // A value that starts and ends with a quote would lose those quotes when read, so it is
    // wrapped in double quotes.
    QTest::newRow("own quotes quoted") << QByteArray() << QByteArray("S") << QByteArray("k") << QByteArray("'q'")
                                       << QByteArray("[S]\r\nk=\"'q'\"\r\n");
    // Quotes inside the value with no blanks at its ends need no wrapping.
    QTest::newRow("inner blanks as given") << QByteArray() << QByteArray("S") << QByteArray("k") << QByteArray("a \"q\" b")
                                           << QByteArray("[S]\r\nk=a \"q\" b\r\n");
    // A file holding only Utf8Bom counts as empty, but the mark stays in front of the new section.
    QTest::newRow("bom alone") << Utf8Bom << QByteArray("S") << QByteArray("k") << QByteArray("v")
                               << QByteArray(Utf8Bom + "[S]\r\nk=v\r\n");
    // Utf8Bom is kept when a value is replaced, and so is the header's spelling [S], even though
    // "s" was asked for.
    QTest::newRow("bom kept on replace") << QByteArray(Utf8Bom + "[S]\r\nk=1\r\n") << QByteArray("s") << QByteArray("k") << QByteArray("v")
                                         << QByteArray(Utf8Bom + "[S]\r\nk=v\r\n");
}

void TestProfileFile::writeValue()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    QCOMPARE(ProfileFile::writeValue(before, section, key, value), after);
}

// QTEST_GUILESS_MAIN builds main() around a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
