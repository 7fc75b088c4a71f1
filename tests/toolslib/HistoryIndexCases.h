/*
 * Supplies the same history texts to both readers of the index and boils each result down to a
 * short digest, so that two readings can be compared as one string. A text comes either from the
 * hand-written table or from the seeded generator. The document reader's way is to parse the text,
 * build an index, write that index out as lines and hash the lines; a text that fails to parse or
 * is refused gives a hash of the failure instead. Every digest thus depends on the exact wording
 * and order of the written lines, and a change there calls for new digests in the table.
 */
#pragma once
// Texts of assignment histories that the two readers of the history index must read alike, and the
// index written out as text to compare them.
#include "toolslib/ToolsHistoryIndex.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <tinyxml2.h>

#include <set>
#include <vector>

namespace HistoryCases {

using namespace ToolsLib;

inline QString DateText(const COleDateTime& d)
{
    // Any status but valid, null as well as invalid, comes out as the same dash, so the two cannot
    // be told apart in a dump.
    if (d.GetStatus() != COleDateTime::valid) {
        return QStringLiteral("-");
    }
    // The ISO form carries the time of day too, so two readers that agree on the day but not on
    // the hour still differ.
    return d.ToQDateTime().toString(Qt::ISODate);
}

// Everything the library's questions can see of the index, in a fixed order.
inline QString Dump(const CHistoryIndex& index)
{
    // The lines are collected here and joined at the end. The counts and the latest year come
    // first, so an index with no weeks still gives a text to hash.
    QStringList out;
    out << QStringLiteral("weeks %1 lines %2 year %3").arg(index.WeekCount()).arg(index.LineCount()).arg(index.LatestYear());
    // Filled from the lines of the weeks below and walked afterwards for the person histories. The
    // set holds each name once and in sorted order, which keeps that part independent of the order
    // in which the names turn up.
    std::set<QString> names;
    // The year 100 is the first that a COleDateTime can hold, so this lower bound is there to cut
    // no week off.
    for (const CHistoryIndex::Week* week : index.WeeksAfter(COleDateTime(100, 1, 1, 0, 0, 0))) {
        out << QStringLiteral("W ") + DateText(week->date);
        // The meeting pointers may be null. A week without that meeting keeps its W line and
        // simply lacks the detail line, so a missing meeting differs from one whose roles are all
        // blank.
        if (week->midweek) {
            QStringList roles;
            // Every role up to RoleCount gets a place between the bars, filled or not, so a name
            // read into the wrong role changes the text. Adding or reordering roles changes the
            // digest of every index that has such a meeting.
            for (int r = 0; r < WeekHistoryItem::RoleCount; ++r) {
                roles << week->midweek->GetName(static_cast<WeekHistoryItem::Role>(r)).ToQString();
            }
            out << QStringLiteral(" midweek ") + DateText(week->midweek->GetDate()) + QLatin1Char('|') + roles.join(QLatin1Char('|'));
        }
        if (week->weekend) {
            QStringList roles;
            for (int r = 0; r < WeekendHistoryItem::RoleCount; ++r) {
                roles << week->weekend->GetName(static_cast<WeekendHistoryItem::Role>(r)).ToQString();
            }
            // The away speakers are joined to the role list with a label, because their number
            // varies and an unlabelled name could pass for a role.
            for (int a = 0; a < week->weekend->GetAwaySpeakerCount(); ++a) {
                CString name;
                week->weekend->GetAwaySpeaker(a, name);
                roles << QStringLiteral("away:") + name.ToQString();
            }
            // The single and the second away speaker are asked for through their own getters as
            // well as through the list above, so both ways of reaching them are compared.
            roles << QStringLiteral("single:") + week->weekend->GetSingleAwaySpeaker().ToQString()
                  << QStringLiteral("second:") + week->weekend->GetSecondAwaySpeaker().ToQString();
            out << QStringLiteral(" weekend ") + DateText(week->weekend->GetDate()) + QLatin1Char('|') + roles.join(QLatin1Char('|'));
        }
        for (const auto& d : week->discussions) {
            // The two strings go in with one arg call, which fills both places in a single pass; a
            // name holding something like %2 is then not mistaken for the place of the date.
            out << QStringLiteral(" discussion %1|%2|%3").arg(d->GetName().ToQString(), DateText(d->GetDate())).arg(d->GetClass());
        }
        // A week holds positions in the index's common list of lines, not the lines themselves.
        // The position is printed too, so the same lines stored in another order give another
        // dump.
        for (size_t i : week->lines) {
            const CHistoryIndex::Line& line = index.LineAt(i);
            names.insert(line.name.ToQString());
            // The first arg takes %1, the call with three strings then fills %2 to %4, and the
            // numbers follow from %5 on. The brackets make blanks at the ends of a name or an
            // assignment visible.
            out << QStringLiteral(" line %1 [%2] [%3] %4 %5 %6 %7 %8")
                       .arg(i)
                       .arg(line.name.ToQString(), line.item.GetAssignment().ToQString(), DateText(line.item.GetDate()))
                       .arg(line.item.GetNumber())
                       .arg(line.midweekBits)
                       .arg(line.weekendBits)
                       .arg(line.weekend ? 1 : 0);
        }
    }
    // The status is set to null so that the lookup below gets no real day as its date, whatever a
    // fresh COleDateTime holds.
    COleDateTime any;
    any.SetStatus(COleDateTime::null);
    for (const QString& name : names) {
        // A new list for each name, so that one person's items cannot run on into the next
        // person's line.
        std::vector<HistoryItemPtr> items;
        index.PersonHistory(CString(name), any, items);
        QStringList lines;
        for (const auto& item : items) {
            lines << DateText(item->GetDate()) + QLatin1Char(' ') + item->GetAssignment().ToQString() + QLatin1Char(' ') +
                         QString::number(item->GetNumber());
        }
        out << QStringLiteral("P [") + name + QStringLiteral("] ") + lines.join(QStringLiteral("; "));
    }
    // Weeks left out because a value did not read are named here; without this, such a week would
    // look the same as one that was never in the text.
    for (const CString& week : index.Unreadable()) {
        out << QStringLiteral("left out: ") + week.ToQString();
    }
    return out.join(QLatin1Char('\n'));
}

inline QByteArray Sha1(const QString& dump)
{
    // UTF-8 keeps names in any script distinct before hashing. Of the 40 hex digits the first 16
    // are kept, the length of the digests in the table.
    return QCryptographicHash::hash(dump.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

// A history as the program writes it, varied by a seed: the markup forms a file may take (blank
// runs, comments, CDATA, entities, line ends, unknown and nested elements, missing and odd values).
inline QByteArray Generated(unsigned seed, int weeks)
{
    // All choices come from this one number, whose unsigned arithmetic wraps the same way
    // everywhere, so a seed gives the same bytes on each run. The week count does not enter it:
    // five weeks of a seed begin like ten weeks of the same seed. A draw added or removed below
    // shifts all later choices.
    unsigned state = seed * 2654435761u + 1u;
    // Gives 0 to range - 1; range must not be zero. The low eight bits are dropped because they
    // repeat after short periods in a generator of this kind. With seed 0 the state starts at 1
    // and becomes 1103527590, shifted 4310654, so the first next(5) is 4 and the first week gets
    // MidweekMeeting="True".
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    // The last name is already escaped for markup. Inside the CDATA form below it is not decoded,
    // so there it reads with the letters "&amp;" in it.
    static const char* const people[] = {"Anna Berg", "Bob Stone", "Carl East", "Dan Host", "Élise Ø", "Fay Moss",
                                         "Gil Hart", "Hal Dey", "Ivan Ray", "Jo &amp; Co"};
    // Takes exactly two draws, name first and shape second, even for the shapes that leave the
    // name out. Seven of the twelve shapes are odd ones; the other five give the plain element.
    const auto text = [&](const char* element) {
        const QByteArray name = people[next(10)];
        const QByteArray e(element);
        switch (next(12)) {
        case 0: return "<" + e + "/>";
        case 1: return "<" + e + ">  </" + e + ">";
        case 2: return "<" + e + "><!-- was " + name + " -->" + name + "</" + e + ">";
        case 3: return "<" + e + "><![CDATA[" + name + "]]></" + e + ">";
        case 4: return "<" + e + ">\r\n  " + name + "\r\n</" + e + ">";
        case 5: return "<" + e + "> <x>" + name + "</x></" + e + ">";
        case 6: return "<" + e + ">" + name + "<x/>tail</" + e + ">";
        default: return "<" + e + ">" + name + "</" + e + ">";
        }
    };
    // The Settings element is no week, yet it holds a Chairman. Its name is not among the people
    // above, so it stands out in a dump if a reader picks it up.
    QByteArray x("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>\n<Settings><Chairman>Nobody</Chairman></Settings>\n");
    // A Monday; the loop moves on by seven days, so the elements are W20230102, W20230109 and so
    // on, in rising order.
    QDate week(2023, 1, 2);
    for (int w = 0; w < weeks; ++w, week = week.addDays(7)) {
        const QByteArray key = week.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        static const char* const midweek[] = {" MidweekMeeting=\"true\"", " MidweekMeeting=\"1\"", "", " MidweekMeeting=\"0\"",
                                              " MidweekMeeting=\"True\""};
        x += "<W" + key + midweek[next(5)] + " WeekendMeeting=\"true\">\n";
        for (const char* role : {"Chairman", "AuxCounsellor1", "PrayerOpen", "PrayerClose", "CBSConductor", "CBSReader",
                                 "VideoConferenceHost", "ZoomAttendant"}) {
            // One role in eight is missing. Leaving it out costs one draw, writing it costs three.
            if (next(8) != 0) {
                x += text(role);
            }
        }
        if (next(6) == 0) {
            x += text("Chairman"); // a second one: the first counts
        }
        x += "<Items>";
        // Up to eight items, so some weeks go beyond six, an edge that the hand-written table also
        // tests.
        for (int i = 0, n = static_cast<int>(next(9)); i < n; ++i) {
            // Name and theme are drawn in statements of their own: within one expression the
            // compiler could choose which call runs first, and the same seed would give different
            // texts. The later blocks keep to this as well.
            const QByteArray name = text("Name");
            const QByteArray theme = next(3) ? text("Theme") : QByteArray();
            x += "<Item>" + name + theme + "<Method/></Item>";
        }
        x += "</Items>\n<Teaching>";
        // Some of these do not read as a class. By the hand-written cases Class="x" leaves the
        // whole week out, so a generated history also exercises the list of unreadable weeks.
        static const char* const classes[] = {"0", "1", "2", "3", "-1", "x", " 1", "0x1"};
        for (int i = 0, n = static_cast<int>(next(3)); i < n; ++i) {
            const QByteArray cls = classes[next(8)];
            x += "<Name Class=\"" + cls + "\">" + people[next(10)] + "</Name>";
        }
        x += "</Teaching>";
        if (next(3) == 0) {
            // The second name has no Class attribute at all, which the list above never produces.
            x += "<Teaching2><Name Class=\"1\">" + QByteArray(people[next(10)]) + "</Name><Name>Nobody</Name></Teaching2>";
        }
        x += "<StudentItems>";
        // The last form uses single quotes, which XML allows as well as double ones.
        static const char* const included[] = {"", " Included=\"1\"", " Included=\"0\"", " Included=\"no\"", " Included='0'"};
        static const char* const counsel[] = {"", " Counsel=\"5\"", " Counsel=\"52\"", " Counsel=\"-3\"", " Counsel=\"7x\""};
        for (int i = 0, n = static_cast<int>(next(6)); i < n; ++i) {
            const QByteArray flag = included[next(5)];
            const QByteArray point = counsel[next(5)];
            const QByteArray name = people[next(10)];
            x += "<Item" + flag + "><Name" + point + ">" + name + "</Name>" + text("Type") + "</Item>";
        }
        x += "</StudentItems>";
        // Each round writes a DemoItems element of its own, so a week may hold two of them side by
        // side with one Demo each. Only the first participant has a type.
        for (int d = 0, n = static_cast<int>(next(3)); d < n; ++d) {
            const QByteArray name = text("Name");
            const QByteArray type = text("Type");
            const QByteArray second = text("Name");
            x += "<DemoItems><Demo><Participant>" + name + type + "</Participant><Participant>" + second +
                 "</Participant></Demo></DemoItems>";
        }
        // One week in five has no PublicTalkInfo although its WeekendMeeting attribute says true.
        if (next(5) != 0) {
            // Beside the two good forms there are an empty text, a day that does not exist,
            // another order of the parts and a date without leading zeros. They are not tied to
            // the week's key: 2023-01-08 falls into the first week only.
            static const char* const dates[] = {"2023-01-08", "2023-01-08T10:30:00", "", "2023-02-30", "08.01.2023",
                                                "2023-1-8"};
            x += "\n<PublicTalkInfo><MeetingDate>" + QByteArray(dates[next(6)]) + "</MeetingDate>";
            for (const char* role : {"PublicTalkChairman", "PrayerOpen", "PublicTalkSpeaker", "PublicTalkSpeaker2",
                                     "WatchtowerConductor", "WatchtowerReader", "Interpreter", "Misc"}) {
                if (next(4) != 0) {
                    x += text(role);
                }
            }
            static const char* const numbers[] = {"12", "", " 7", "x", "0x10"};
            x += "<PublicTalkNumber>" + QByteArray(numbers[next(5)]) + "</PublicTalkNumber>";
            // One time in three the away speakers are written as two single elements, otherwise as
            // a list of none to two talks, so both notations turn up among the weeks.
            if (next(3) == 0) {
                const QByteArray first = text("AwaySpeaker1");
                x += first + text("AwaySpeaker2");
            } else {
                x += "<AwayTalks>";
                for (int a = 0, n = static_cast<int>(next(3)); a < n; ++a) {
                    const QByteArray speaker = text("Speaker");
                    const QByteArray number = QByteArray::number(next(200));
                    x += "<AwayTalk>" + speaker + "<TalkNumber>" + number + "</TalkNumber><MeetingDate>" +
                         QByteArray(dates[next(6)]) + "</MeetingDate></AwayTalk>";
                }
                x += "</AwayTalks>";
            }
            x += "</PublicTalkInfo>";
        }
        x += "\n</W" + key + ">\n";
        if (next(10) == 0) {
            // The repeat carries the same key and comes directly after the full week, with a
            // chairman as its only content.
            x += "<W" + key + " MidweekMeeting=\"true\">" + text("Chairman") + "</W" + key + ">\n"; // the week again
        }
    }
    return x + "</AssignmentHistory>\n";
}

// The outcome of the document reader over a text: the digest of the index, or what stopped it.
inline QByteArray DocumentDigest(const QByteArray& text)
{
    tinyxml2::XMLDocument doc;
    // The length is passed because a text may hold NUL bytes, as the UTF-16 case does. A text of
    // comments alone parses without error but has no root, and so counts as damaged with error 0.
    if (doc.Parse(text.constData(), static_cast<size_t>(text.size())) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        // The digest covers the parser's error number and line, so different texts that fail alike
        // share one: an empty file and white space alone do. A parser release that renumbers its
        // errors or counts lines otherwise changes these digests.
        return Sha1(QStringLiteral("damaged %1 line %2").arg(doc.ErrorID()).arg(doc.ErrorLineNum()));
    }
    CHistoryIndex index;
    CString reason;
    if (!index.Build(doc, reason)) {
        // The reason's wording is part of the digest, so rewording the message changes the
        // expected value.
        return Sha1(QStringLiteral("refused ") + reason.ToQString());
    }
    return Sha1(Dump(index));
}

// Stream is for texts that the stream reader takes itself, Document for those it leaves to the
// document reader, and NotAHistory for a well-formed text with a foreign root.
enum class Path { Stream, Document, NotAHistory };

// The table fills the fields by position, so their order here has to match the entries.
struct Case
{
    const char* name;
    QByteArray text;
    Path path;          // how the stream takes it
    const char* digest; // of the old document reader's index (the first 16 hex digits of its SHA-1)
};


// Hand-written texts: the reading rules at their edges, and texts the stream leaves to the document
// reader. The digests were taken from the document reader of the earlier release; those of the
// cases with values that do not read, from the reader that leaves their weeks out.
inline std::vector<Case> Cases()
{
    const QByteArray head("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // Wraps a body into a single week, Monday 4 March 2024. The attributes follow the element name
    // directly and therefore need their own leading blank; an empty text drops the midweek flag.
    const auto week = [](const QByteArray& body, const QByteArray& attributes = " MidweekMeeting=\"true\"") {
        return "<AssignmentHistory><W20240304" + attributes + ">" + body + "</W20240304></AssignmentHistory>";
    };
    // Equal digests are intended where texts must lead to the same result: the two empty histories
    // agree although their roots have different names, and the declared ISO-8859-1 text agrees
    // with the undeclared one. The UTF-16 entry gives its length, 10, since a plain literal would
    // end at the first NUL. "Another root" is well formed and so NotAHistory, while the one broken
    // later goes to the document reader, whose outcome is the parse error.
    return {
        {"roles of both meetings", head + week("<Chairman>Anna Berg</Chairman><PrayerOpen>Bob</PrayerOpen>"
                                               "<PublicTalkInfo><MeetingDate>2024-03-10</MeetingDate><PublicTalkSpeaker>Ivan"
                                               "</PublicTalkSpeaker><PublicTalkNumber>42</PublicTalkNumber></PublicTalkInfo>"),
         Path::Stream, "3297ee0ed434bc33"},
        {"the installed empty default", head + "<AssignHistory/>", Path::Stream, "d591020128a40fff"},
        {"an empty history", "<AssignmentHistory></AssignmentHistory>", Path::Stream, "d591020128a40fff"},
        {"a byte order mark", "\xEF\xBB\xBF" + week("<Chairman>Anna</Chairman>"), Path::Stream, "a2a9f24f338122a9"},
        {"midweek flag missing or not true", "<AssignmentHistory><W20240304><Chairman>A</Chairman></W20240304>"
                                             "<W20240311 MidweekMeeting=\"0\"><Chairman>B</Chairman></W20240311>"
                                             "<W20240318 MidweekMeeting=\"TRUE\"><Chairman>C</Chairman></W20240318>"
                                             "<W20240325 MidweekMeeting=\"7\"><Chairman>D</Chairman></W20240325>"
                                             "</AssignmentHistory>",
         Path::Stream, "6f180777400b332a"},
        {"a midweek flag in no form the program writes", "<AssignmentHistory><W20240304 MidweekMeeting=\"true\"><Chairman>A"
                                                          "</Chairman></W20240304>\n<W20240311 MidweekMeeting=\"yes\">"
                                                          "<Chairman>B</Chairman></W20240311></AssignmentHistory>",
         Path::Stream, "ee213e7cbe2a8640"},
        {"values that do not read leave their week out",
         "<AssignmentHistory><W20240304 MidweekMeeting=\"true\"><Chairman>A</Chairman></W20240304>\n<W20240311 "
         "MidweekMeeting=\"true\"><Teaching><Name Class=\"x\">C</Name></Teaching></W20240311>\n<W20240318 "
         "MidweekMeeting=\"true\"><StudentItems><Item Included=\"x\"><Name>I</Name></Item></StudentItems></W20240318>\n"
         "<W20240325 MidweekMeeting=\"true\"><StudentItems><Item><Name Counsel=\"0x10\">J</Name></Item></StudentItems>"
         "</W20240325>\n<W20240401><PublicTalkInfo><PublicTalkNumber>abc</PublicTalkNumber><PublicTalkSpeaker>A"
         "</PublicTalkSpeaker></PublicTalkInfo></W20240401>\n<W20240408><PublicTalkInfo><AwayTalks><AwayTalk><Speaker>B"
         "</Speaker><TalkNumber>x9</TalkNumber></AwayTalk></AwayTalks></PublicTalkInfo></W20240408>\n"
         "<W20240415 MidweekMeeting=\"true\"><Chairman>B</Chairman></W20240415></AssignmentHistory>",
         Path::Stream, "d3e3ac78ee1e7251"},
        {"week names that are no weeks", "<AssignmentHistory><W20240230 MidweekMeeting=\"true\"><Chairman>A</Chairman>"
                                         "</W20240230><W2024030 MidweekMeeting=\"true\"><Chairman>B</Chairman></W2024030>"
                                         "<X20240304 MidweekMeeting=\"true\"><Chairman>C</Chairman></X20240304>"
                                         "<W00000304 MidweekMeeting=\"true\"><Chairman>D</Chairman></W00000304>"
                                         "<W2024030a MidweekMeeting=\"true\"><Chairman>E</Chairman></W2024030a>"
                                         "<W20240304 MidweekMeeting=\"true\"><Chairman>F</Chairman></W20240304>"
                                         "</AssignmentHistory>",
         Path::Stream, "da0cafc731b1999b"},
        {"a week twice, out of order", "<AssignmentHistory><W20240311 MidweekMeeting=\"true\"><Chairman>A</Chairman>"
                                       "</W20240311><W20240304 MidweekMeeting=\"true\"><Chairman>B</Chairman></W20240304>"
                                       "<W20240311><PublicTalkInfo><Misc>C</Misc></PublicTalkInfo></W20240311>"
                                       "</AssignmentHistory>",
         Path::Stream, "2f74235077c09df7"},
        {"odd dates of the weekend", week("<PublicTalkInfo><MeetingDate>2024-13-01</MeetingDate><Misc>A</Misc>"
                                          "<AwayTalks><AwayTalk><Speaker>B</Speaker><TalkNumber>+9</TalkNumber>"
                                          "<MeetingDate>2024-03-09T25:00:00</MeetingDate></AwayTalk><AwayTalk><Speaker>C"
                                          "</Speaker><TalkNumber> 12 </TalkNumber><MeetingDate>2024-03-09T10:30:00"
                                          "</MeetingDate></AwayTalk><AwayTalk><TalkNumber>3</TalkNumber></AwayTalk>"
                                          "</AwayTalks></PublicTalkInfo>"),
         Path::Stream, "1af5292666df1448"},
        {"a weekend without a date or a list", week("<PublicTalkInfo><PublicTalkNumber/>"
                                                    "<PublicTalkSpeaker>A</PublicTalkSpeaker><AwaySpeaker1>B</AwaySpeaker1>"
                                                    "<AwaySpeaker2/></PublicTalkInfo>", ""),
         Path::Stream, "4bf603e685baf9ff"},
        {"missing and bad attributes", week("<Teaching><Name>A</Name><Name Class=\"3\">B</Name><Name Class=\"-1\">C</Name>"
                                            "<Name Class=\" 2\">D</Name><Name Class=\"0\"/><Other Class=\"1\">E</Other>"
                                            "</Teaching><Teaching2><Name Class=\"1\">F</Name></Teaching2><StudentItems>"
                                            "<Item><Name>G</Name></Item><Item Included=\"0\"><Name>H</Name></Item>"
                                            "<Item Included=\"false\"><Name Counsel=\"99\">I</Name><Type>T</Type></Item>"
                                            "<Item Included=\"2\"><Name Counsel=\"-3\">J</Name></Item><Other><Name>K"
                                            "</Name></Other></StudentItems>"),
         Path::Stream, "b163b0ecad09e432"},
        {"items beyond the sixth and without names", week("<Items><Item><Name>A</Name></Item><Item/><Item><Name>B</Name>"
                                                          "<Theme/></Item><Extra><Name>C</Name><Theme>Mine</Theme></Extra>"
                                                          "<Item><Name>D</Name></Item><Item><Name>E</Name></Item><Item>"
                                                          "<Name>F</Name></Item><Item><Name>G</Name></Item></Items>"),
         Path::Stream, "2c457f1d8397bb98"},
        {"the shapes of a text", week("<Chairman>  </Chairman><AuxCounsellor1> Anna </AuxCounsellor1>"
                                      "<AuxCounsellor2><!-- c -->Bob</AuxCounsellor2><PrayerOpen>Carl<b/>tail</PrayerOpen>"
                                      "<PrayerClose><![CDATA[ ]]></PrayerClose><CBSConductor>  <![CDATA[Dan]]></CBSConductor>"
                                      "<CBSReader>Jo &amp; &lt;Co&gt; &quot;x&apos;</CBSReader><VideoConferenceHost>a\r\nb\rc"
                                      "</VideoConferenceHost><VideoConferenceCohost><b>Eva</b></VideoConferenceCohost>"
                                      "<ZoomAttendant>Fay<![CDATA[ Moss]]></ZoomAttendant>"),
         Path::Stream, "36503437929a2cf4"},
        {"comments before a text", week("<Chairman><!-- a --> <!-- b -->Anna</Chairman><PrayerOpen><!-- a --> Bob"
                                        "</PrayerOpen><PublicTalkInfo><PublicTalkNumber><!-- n -->12</PublicTalkNumber>"
                                        "<PublicTalkSpeaker>Carl</PublicTalkSpeaker></PublicTalkInfo>"),
         Path::Stream, "93684a5e7f82b78b"},
        {"elements of the same name deeper down", week("<Nested><Chairman>A</Chairman></Nested><Items><Group><Item><Name>B"
                                                       "</Name></Item></Group></Items><PublicTalkInfo><Inner><Misc>C</Misc>"
                                                       "</Inner></PublicTalkInfo><Chairman>D</Chairman>"),
         Path::Stream, "7bc0b0074a67941e"},
        {"other elements of the root", "<AssignmentHistory><Settings><W20240304 MidweekMeeting=\"true\"><Chairman>A"
                                       "</Chairman></W20240304></Settings><!-- note --><W20240311 MidweekMeeting=\"true\">"
                                       "<Chairman>B</Chairman></W20240311></AssignmentHistory>",
         Path::Stream, "868cda486fb9425d"},
        {"names in other scripts", week("<Chairman>Élise Ø</Chairman><PrayerOpen>Łukasz Żak</PrayerOpen><PrayerClose>"
                                        "李 小龍</PrayerClose><CBSReader>𝔄nna</CBSReader>"),
         Path::Stream, "6e9468f226c70aa6"},
        {"another root", head + "<PublisherDatabase><W20240304/></PublisherDatabase>", Path::NotAHistory, "dedc857428407019"},
        {"a character reference", week("<Chairman>&#32;</Chairman><PrayerOpen>&#x41;nna</PrayerOpen>"), Path::Document,
         "bd37f7e7e3ecc557"},
        {"a processing instruction", week("<?note x?><Chairman>A</Chairman>"), Path::Document, "d1b417679587f5e6"},
        {"a document type", "<!DOCTYPE AssignmentHistory><AssignmentHistory><W20240304 MidweekMeeting=\"true\">"
                            "<Chairman>A</Chairman></W20240304></AssignmentHistory>",
         Path::Document, "89ee4aa23025635c"},
        {"an undeclared entity", week("<Chairman>&nbsp;A</Chairman>"), Path::Document, "01bf07f8b26996d5"},
        {"a bare ampersand", week("<Chairman>A & B</Chairman>"), Path::Document, "ac8cc2c6f9d022a2"},
        {"a namespace prefix", week("<x:Chairman xmlns:x=\"urn:x\">A</x:Chairman><Chairman>B</Chairman>"), Path::Document,
         "4490e4baae501b66"},
        {"an attribute twice", week("<Chairman>A</Chairman>", " MidweekMeeting=\"true\" MidweekMeeting=\"false\""),
         Path::Document, "5e48e4a4a224a6e7"},
        {"another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + week("<Chairman>\xE9lise</Chairman>"),
         Path::Document, "76911dde8b063ace"},
        {"a name of bytes that are not UTF-8", week("<Chairman>\xE9lise</Chairman>"), Path::Document, "76911dde8b063ace"},
        {"text after the root", week("<Chairman>A</Chairman>") + "tail", Path::Document, "d94c30bead0140da"},
        {"a second root", week("<Chairman>A</Chairman>") + "<AssignmentHistory/>", Path::Document, "89ee4aa23025635c"},
        {"white space before the declaration", "  " + head + week("<Chairman>A</Chairman>"), Path::Document, "89ee4aa23025635c"},
        {"UTF-16", QByteArray("\xFF\xFE<\0A\0/\0>\0", 10), Path::Document, "98086e90ed2979b4"},
        {"an empty file", "", Path::Document, "9fb2458e70f51c2a"},
        {"white space alone", " \n\t\n", Path::Document, "9fb2458e70f51c2a"},
        {"broken off", "<AssignmentHistory><W20240304><Chairman>Anna", Path::Document, "d94c30bead0140da"},
        {"closed by another element", week("<Chairman>A</PrayerOpen>"), Path::Document, "382c945e86810d0a"},
        {"an attribute without quotes", week("<Chairman>A</Chairman>", " MidweekMeeting=true"), Path::Document, "5e48e4a4a224a6e7"},
        {"a comment not closed", week("<!-- <Chairman>A</Chairman>"), Path::Document, "d39094ffa7816917"},
        {"another root, broken later", "<Publishers><W20240304>", Path::Document, "382c945e86810d0a"},
    };
}

} // namespace HistoryCases
