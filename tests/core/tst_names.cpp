#include <QUrl>
#include <QtTest>

#include "core/names.h"

using namespace skiff;

namespace {
using Cases = QList<QPair<QString, QString>>;  // (given, expected)
}

class TestNames : public QObject {
    Q_OBJECT
private slots:
    // File names lose hidden characters and separators, and are cut to 255 bytes of UTF-8,
    // keeping the extension and whole characters.
    void safeFileNames() {
        const Cases cases{
            {u"invoice\u202Etxt.exe"_qs, "invoicetxt.exe"},
            {"line1\nline2.txt", "line1line2.txt"},
            {u"a\u2066b\u2069\u200E\u200F\u061C\u202A\u202B\u202C\u202D.pdf"_qs, "ab.pdf"},
            {u"tab\there\x7F\u0085\u009B.txt"_qs, "tabhere.txt"},
            {"../etc/passwd", "..etcpasswd"},
            {u"  \u202E report.pdf \n"_qs, "report.pdf"},
            {u" \u202E "_qs, "download"},  // nothing left
            {"..", "download"},
            {"...", "download"},
            {". . ..", "download"},
            {"...txt", "...txt"},
            {u"Zoë – Résumé ליאור.pdf"_qs, u"Zoë – Résumé ליאור.pdf"_qs},
            {QString(300, 'a') + ".pdf", QString(251, 'a') + ".pdf"},
            {QString(251, 'a') + ".pdf", QString(251, 'a') + ".pdf"},  // exactly 255 bytes
            {u"é"_qs.repeated(150) + ".txt", u"é"_qs.repeated(125) + ".txt"},
            // Accents stay with their letter.
            {u"e\u0301"_qs.repeated(100) + ".txt", u"e\u0301"_qs.repeated(83) + ".txt"},
            {u"😀"_qs.repeated(70) + ".png", u"😀"_qs.repeated(62) + ".png"},
            {QString(300, 'b'), QString(255, 'b')},
            // An ending too long for an extension.
            {QString(250, 'c') + "." + QString(50, 'd'), QString(250, 'c') + ".dddd"},
        };
        for (const auto& [given, safe] : cases) {
            const QString name = safeFileName(given);
            QCOMPARE(name, safe);
            QVERIFY(name.toUtf8().size() <= 255);
        }
    }

    // Hidden characters in an address are shown escaped; spaces, letters and escapes stay.
    void addressesShowHiddenCharactersEscaped() {
        const Cases cases{
            {u"http://a.test/?\u202Egpj.exe"_qs, "http://a.test/?%E2%80%AEgpj.exe"},
            {"http://a.test/x\ny", "http://a.test/x%0Ay"},
            {u"\u2067\u2069\u200F\u061C"_qs, "%E2%81%A7%E2%81%A9%E2%80%8F%D8%9C"},
            {u"http://a.test/a b/über"_qs, u"http://a.test/a b/über"_qs},
            {"http://a.test/%E2%80%AE", "http://a.test/%E2%80%AE"},
        };
        for (const auto& [address, shown] : cases) QCOMPARE(shownAddress(address), shown);
    }

    // An engine's address shows its host in ASCII, as sent: a look-alike of another name in
    // other letters shows as what it is. A page without a title is named the same way.
    void addressesShowTheirHostAsSent() {
        const QUrl homograph(u"http://\u0430\u0440\u0440\u04CF\u0435.org/untitled?\u202E"_qs);
        QCOMPARE(shownAddress(homograph), "http://xn--80ak6aa92e.org/untitled?%E2%80%AE");
        const QList<QPair<QUrl, QString>> untitled{
            {homograph, "xn--80ak6aa92e.org/untitled?%E2%80%AE"},
            {QUrl("http://xn--80ak6aa92e.org/"), "xn--80ak6aa92e.org"},
            {QUrl("http://user:secret@a.test/"), "a.test"},
            {QUrl("https://a.test/caf%C3%A9"), "https://a.test/caf%C3%A9"},
            {QUrl("file:///tmp/page.html"), "page.html"},
        };
        for (const auto& [address, name] : untitled) QCOMPARE(untitledName(address), name);
    }

    // Captions lose the characters that reorder, ring or break a title.
    void titlesLoseHiddenCharacters() {
        const Cases cases{
            {u"Invoice \u202Efdp.exe\x07"_qs, "Invoice fdp.exe"},
            {"Line\r\nbreak", "Linebreak"},
            {u"Zo\u00EB \u2013 \u05DC\u05D9"_qs, u"Zo\u00EB \u2013 \u05DC\u05D9"_qs},
        };
        for (const auto& [title, shown] : cases) QCOMPARE(shownTitle(title), shown);
    }

    // Line breaks and the blanks around them go; inner spaces stay.
    void pastedAddressesLoseTheirLineBreaks() {
        const Cases cases{
            {"http://a.test/\npath", "http://a.test/path"},
            {"http://a.test/long \r\n   rest", "http://a.test/longrest"},
            {"\nhttp://a.test/\n", "http://a.test/"},
            {u"a\u2028b"_qs, "ab"},
            {"fish and chips", "fish and chips"},
        };
        for (const auto& [pasted, address] : cases) QCOMPARE(addressOnOneLine(pasted), address);
    }
};

QTEST_APPLESS_MAIN(TestNames)
#include "tst_names.moc"
