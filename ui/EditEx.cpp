/*
 * Helpers and an edit control for putting HTML tags into text. A chosen colour goes through
 * FontColourOpenTag, which asks HtmlColourName for a name from the table, and the finished tag
 * ends up in CEditEx::WrapSelection. The functions for one-line edits work on a plain QLineEdit
 * instead. Two of them share a dynamic property on the edit: SelectionEndKeeper stores the
 * insertion place there when the focus leaves, and InsertAtLineEditSelectionEnd reads it and moves
 * it on.
 */
#include "ui/EditEx.h"

#include "platform/afx/MessageBox.h"
#include "services/Helpers.h"
#include "ui/DarkModeColorDialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>
#include <QVariant>

#include <algorithm>

namespace {

// The value must be "#" and six upper-case hex digits: HtmlColourName compares it exactly with
// what ColourValue writes, and HtmlColourFromName parses what follows the "#".
struct NamedColour
{
    const char16_t* name;
    const char16_t* value;
};

// In this order: a value shared by two names is found under the first.
constexpr NamedColour g_namedColours[] = {
    {u"AliceBlue", u"#F0F8FF"},
    {u"AntiqueWhite", u"#FAEBD7"},
    {u"Aqua", u"#00FFFF"},
    {u"Aquamarine", u"#7FFFD4"},
    {u"Azure", u"#F0FFFF"},
    {u"Beige", u"#F5F5DC"},
    {u"Bisque", u"#FFE4C4"},
    {u"Black", u"#000000"},
    {u"BlanchedAlmond", u"#FFEBCD"},
    {u"Blue", u"#0000FF"},
    {u"BlueViolet", u"#8A2BE2"},
    {u"Brown", u"#A52A2A"},
    {u"BurlyWood", u"#DEB887"},
    {u"CadetBlue", u"#5F9EA0"},
    {u"Chartreuse", u"#7FFF00"},
    {u"Chocolate", u"#D2691E"},
    {u"Coral", u"#FF7F50"},
    {u"CornflowerBlue", u"#6495ED"},
    {u"Cornsilk", u"#FFF8DC"},
    {u"Crimson", u"#DC143C"},
    {u"Cyan", u"#00FFFF"},
    {u"DarkBlue", u"#00008B"},
    {u"DarkCyan", u"#008B8B"},
    {u"DarkGoldenRod", u"#B8860B"},
    {u"DarkGrey", u"#A9A9A9"},
    {u"DarkGreen", u"#006400"},
    {u"DarkKhaki", u"#BDB76B"},
    {u"DarkMagenta", u"#8B008B"},
    {u"DarkOliveGreen", u"#556B2F"},
    {u"Darkorange", u"#FF8C00"},
    {u"DarkOrchid", u"#9932CC"},
    {u"DarkRed", u"#8B0000"},
    {u"DarkSalmon", u"#E9967A"},
    {u"DarkSeaGreen", u"#8FBC8F"},
    {u"DarkSlateBlue", u"#483D8B"},
    {u"DarkSlateGrey", u"#2F4F4F"},
    {u"DarkTurquoise", u"#00CED1"},
    {u"DarkViolet", u"#9400D3"},
    {u"DeepPink", u"#FF1493"},
    {u"DeepSkyBlue", u"#00BFFF"},
    {u"DimGray", u"#696969"},
    {u"DodgerBlue", u"#1E90FF"},
    {u"FireBrick", u"#B22222"},
    {u"FloralWhite", u"#FFFAF0"},
    {u"ForestGreen", u"#228B22"},
    {u"Fuchsia", u"#FF00FF"},
    {u"Gainsboro", u"#DCDCDC"},
    {u"GhostWhite", u"#F8F8FF"},
    {u"Gold", u"#FFD700"},
    {u"GoldenRod", u"#DAA520"},
    {u"Grey", u"#808080"},
    {u"Green", u"#008000"},
    {u"GreenYellow", u"#ADFF2F"},
    {u"HoneyDew", u"#F0FFF0"},
    {u"HotPink", u"#FF69B4"},
    {u"IndianRed", u"#CD5C5C"},
    {u"Indigo", u"#4B0082"},
    {u"Ivory", u"#FFFFF0"},
    {u"Khaki", u"#F0E68C"},
    {u"Lavender", u"#E6E6FA"},
    {u"LavenderBlush", u"#FFF0F5"},
    {u"LawnGreen", u"#7CFC00"},
    {u"LemonChiffon", u"#FFFACD"},
    {u"LightBlue", u"#ADD8E6"},
    {u"LightCoral", u"#F08080"},
    {u"LightCyan", u"#E0FFFF"},
    {u"LightGoldenRodYellow", u"#FAFAD2"},
    {u"LightGrey", u"#D3D3D3"},
    {u"LightGreen", u"#90EE90"},
    {u"LightPink", u"#FFB6C1"},
    {u"LightSalmon", u"#FFA07A"},
    {u"LightSeaGreen", u"#20B2AA"},
    {u"LightSkyBlue", u"#87CEFA"},
    {u"LightSlateGrey", u"#778899"},
    {u"LightSteelBlue", u"#B0C4DE"},
    {u"LightYellow", u"#FFFFE0"},
    {u"Lime", u"#00FF00"},
    {u"LimeGreen", u"#32CD32"},
    {u"Linen", u"#FAF0E6"},
    {u"Magenta", u"#FF00FF"},
    {u"Maroon", u"#800000"},
    {u"MediumAquaMarine", u"#66CDAA"},
    {u"MediumBlue", u"#0000CD"},
    {u"MediumOrchid", u"#BA55D3"},
    {u"MediumPurple", u"#9370D8"},
    {u"MediumSeaGreen", u"#3CB371"},
    {u"MediumSlateBlue", u"#7B68EE"},
    {u"MediumSpringGreen", u"#00FA9A"},
    {u"MediumTurquoise", u"#48D1CC"},
    {u"MediumVioletRed", u"#C71585"},
    {u"MidnightBlue", u"#191970"},
    {u"MintCream", u"#F5FFFA"},
    {u"MistyRose", u"#FFE4E1"},
    {u"Moccasin", u"#FFE4B5"},
    {u"NavajoWhite", u"#FFDEAD"},
    {u"Navy", u"#000080"},
    {u"OldLace", u"#FDF5E6"},
    {u"Olive", u"#808000"},
    {u"OliveDrab", u"#6B8E23"},
    {u"Orange", u"#FFA500"},
    {u"OrangeRed", u"#FF4500"},
    {u"Orchid", u"#DA70D6"},
    {u"PaleGoldenRod", u"#EEE8AA"},
    {u"PaleGreen", u"#98FB98"},
    {u"PaleTurquoise", u"#AFEEEE"},
    {u"PaleVioletRed", u"#D87093"},
    {u"PapayaWhip", u"#FFEFD5"},
    {u"PeachPuff", u"#FFDAB9"},
    {u"Peru", u"#CD853F"},
    {u"Pink", u"#FFC0CB"},
    {u"Plum", u"#DDA0DD"},
    {u"PowderBlue", u"#B0E0E6"},
    {u"Purple", u"#800080"},
    {u"Red", u"#FF0000"},
    {u"RosyBrown", u"#BC8F8F"},
    {u"RoyalBlue", u"#4169E1"},
    {u"SaddleBrown", u"#8B4513"},
    {u"Salmon", u"#FA8072"},
    {u"SandyBrown", u"#F4A460"},
    {u"SeaGreen", u"#2E8B57"},
    {u"SeaShell", u"#FFF5EE"},
    {u"Sienna", u"#A0522D"},
    {u"Silver", u"#C0C0C0"},
    {u"SkyBlue", u"#87CEEB"},
    {u"SlateBlue", u"#6A5ACD"},
    {u"SlateGrey", u"#708090"},
    {u"Snow", u"#FFFAFA"},
    {u"SpringGreen", u"#00FF7F"},
    {u"SteelBlue", u"#4682B4"},
    {u"Tan", u"#D2B48C"},
    {u"Teal", u"#008080"},
    {u"Thistle", u"#D8BFD8"},
    {u"Tomato", u"#FF6347"},
    {u"Turquoise", u"#40E0D0"},
    {u"Violet", u"#EE82EE"},
    {u"Wheat", u"#F5DEB3"},
    {u"White", u"#FFFFFF"},
    {u"WhiteSmoke", u"#F5F5F5"},
    {u"Yellow", u"#FFFF00"},
    {u"YellowGreen", u"#9ACD32"}};

// A COLORREF keeps red in its lowest byte, the reverse of the HTML order, so the parts are taken
// out one by one: RGB(255, 165, 0) gives "#FFA500".
CString ColourValue(COLORREF colour)
{
    CString value;
    value.Format(u"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return value;
}

}  // namespace

// Searches the table from the top by value, so #FF00FF comes back as "Fuchsia" and never as
// "Magenta". The empty result makes FontColourOpenTag fall back to the number.
CString HtmlColourName(COLORREF colour)
{
    const CString value = ColourValue(colour);
    for (const NamedColour& entry : g_namedColours) {
        if (value == entry.value) {
            return CString(entry.name);
        }
    }
    return CString();
}

// Unlike the search by value, this finds both names of a shared value, so a name may not survive
// the round trip: "cyan" gives RGB(0, 255, 255), whose name is "Aqua". When the name is unknown,
// colour is left as it was.
bool HtmlColourFromName(const CString& name, COLORREF& colour)
{
    for (const NamedColour& entry : g_namedColours) {
        if (name.CompareNoCase(entry.name) == 0) {
            // Skips the "#" and reads the rest as one number with red on top: "FFA500" splits into
            // 255, 165 and 0, which RGB then packs in COLORREF order.
            const uint rgb = QString::fromUtf16(entry.value + 1).toUInt(nullptr, 16);
            colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            return true;
        }
    }
    return false;
}

CString FontColourOpenTag(COLORREF colour)
{
    CString name = HtmlColourName(colour);
    if (name.IsEmpty()) {
        // For example RGB(1, 2, 3) has no name and gives the value "#010203".
        name = ColourValue(colour);
    }
    CString tag;
    tag.Format(u"<font color=\"%s\">", name);
    return tag;
}

// A null control gives null too, as does a combo box that is not editable. The functions below
// that take a line edit accept that null and do nothing.
QLineEdit* LineEditOfControl(QObject* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo != nullptr ? combo->lineEdit() : nullptr;
}

// The tag is the bare name, such as "b", without brackets. The selection's ends are read first
// because setText drops the selection.
bool WrapLineEditSelection(QLineEdit* edit, const CString& tag)
{
    if (edit == nullptr || !edit->hasSelectedText())
        return false;
    const int start = edit->selectionStart();
    const int end = edit->selectionEnd();
    CString text(edit->text());
    InsertHtmlTagPair(text, tag, start, end);
    // With "bc" selected in "abcd" and the tag "b", the text becomes "a<b>bc</b>d". The new
    // selection starts at 1 and is 2 + 5 + 2 = 9 characters long, which covers "<b>bc</b>".
    edit->setText(text.ToQString());
    // Both tags: "<" ">" "<" "/" ">" and the tag twice.
    edit->setSelection(start, end - start + 5 + 2 * tag.GetLength());
    return true;
}

namespace {

// Used twice: as the name of the property that holds the position, and as the object name by which
// KeepLineEditSelectionEnd recognises a keeper already in place.
constexpr char kKeptSelectionEnd[] = "halvornKeptSelectionEnd";

// selectionEnd() is -1 when nothing is selected, so the caret position stands in for it.
int LiveSelectionEnd(const QLineEdit* edit)
{
    return edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
}

// Sees the focus leave before the edit itself, which drops its selection then.
class SelectionEndKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Each loss of focus overwrites the stored position. The result is false in every case, so the
    // edit still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->setProperty(kKeptSelectionEnd, LiveSelectionEnd(edit));
        return false;
    }
};

}  // namespace

// A repeated call finds the first keeper among the edit's direct children and adds no second one.
void KeepLineEditSelectionEnd(QLineEdit* edit)
{
    const QString name = QString::fromLatin1(kKeptSelectionEnd);
    if (edit == nullptr || edit->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // The edit as parent deletes the keeper along with itself, and is also what lets the search
    // above find it.
    auto* keeper = new SelectionEndKeeper(edit);
    keeper->setObjectName(name);
    edit->installEventFilter(keeper);
}

void InsertAtLineEditSelectionEnd(QLineEdit* edit, const CString& text)
{
    if (edit == nullptr)
        return;
    QString content = edit->text();
    const QVariant kept = edit->property(kKeptSelectionEnd);
    // The live position also serves when no position was ever stored: without a keeper, or before
    // the focus has left for the first time.
    int at = edit->hasFocus() || !kept.isValid() ? LiveSelectionEnd(edit) : kept.toInt();
    // The text may have become shorter since the position was stored: a stored 10 in a text of 4
    // characters becomes 4. QString::insert would otherwise pad the gap with spaces.
    at = std::clamp(at, 0, static_cast<int>(content.size()));
    content.insert(at, text.ToQString());
    edit->setText(content);
    const int after = at + text.GetLength();
    edit->setCursorPosition(after);
    // Lets several insertions without the focus follow one another: with 3 stored, "ab" moves it
    // to 5, and a following "c" lands after "ab" instead of before it. Nothing is stored here if
    // no position was kept before.
    if (kept.isValid())
        edit->setProperty(kKeptSelectionEnd, after);
}

CEditEx::CEditEx(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab goes to the next control, so it can't type a tab character here.
    setTabChangesFocus(true);
}

// Cursor positions can index the plain text directly, because a paragraph break counts as one
// character in both.
void CEditEx::WrapSelection(const CString& openTag, const CString& closeTag)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (end <= start) {
        return;
    }
    QString text = toPlainText();
    text.insert(start, openTag.ToQString());
    // The opening tag is already in, so the end has moved by its length. With "bc" selected in
    // "abcd", "<b>" goes in at 1 and "</b>" at 3 + 3 = 6.
    text.insert(end + openTag.GetLength(), closeTag.ToQString());
    // One replacement of the whole text: one undo step puts the old text back.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    // The first call sets the anchor and the second stretches the selection over both tags, in the
    // example from 1 to 3 + 3 + 4 = 10. textCursor() gave a copy, so the edit shows this only
    // after setTextCursor.
    cursor.setPosition(start);
    cursor.setPosition(end + openTag.GetLength() + closeTag.GetLength(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CEditEx::keyPressEvent(QKeyEvent* event)
{
    // Other modifier bits, such as the keypad's, are masked out. Shift or Alt held along with Ctrl
    // fails the comparison, and the key goes to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B:
            WrapSelection(CString(u"<b>"), CString(u"</b>"));
            return;
        case Qt::Key_I:
            WrapSelection(CString(u"<i>"), CString(u"</i>"));
            return;
        case Qt::Key_F: {
            COLORREF colour = 0;
            bool chosen = false;
            if (m_colourPicker) {
                chosen = m_colourPicker(this, colour);
            } else {
                DarkModeTools::CDarkModeColorDialog dialog(0, 0, this);
                chosen = dialog.DoModal() == IDOK;
                colour = dialog.GetColor();
            }
            // colour only counts when the prompt was accepted. A cancelled prompt leaves the text
            // alone, yet the key is still used up.
            if (chosen) {
                WrapSelection(FontColourOpenTag(colour), CString(u"</font>"));
            }
            return;
        }
        default:
            break;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}
