/*
 * Drives text fields with keys, characters, pastes and mouse presses and checks their text,
 * cursor, focus and messages. Most input goes through the window manager to the focused field, so
 * a test gives a field the focus before it types; a few tests call the field's handlers directly
 * to see whether it claims a key. NotingEdit records what the field asks of AllowEdit without
 * changing the answer. The cursor's blinking depends on the window's clock, which the password
 * test sets by hand.
 */
#include "core/widgets/textedit.h"

#include "core/base/clock.h"
#include "core/platform/platform.h"
#include "widgetfixture.h"

namespace {

// A field that notes the refusals it is told of.
class NotingEdit : public TTextEdit {
 public:
  // Notes the query and then leaves the decision to the base class, so the field behaves as an
  // ordinary one. Spaces are noted just while a test has set the pasting flag, which keeps typed
  // ones out of the list.
  bool AllowEdit(int kind, uint32_t character) override {
    if (kind == kRefused) refused.push_back(character);
    if (kind == kInsert && character == ' ' && pasting) notices.push_back(' ');
    return TTextEdit::AllowEdit(kind, character);
  }
  std::vector<uint32_t> refused, notices;
  bool pasting = false;
};

class TextEditTest : public WidgetTest {
 protected:
  // Overwrites name, size and y in the given style. Fields are 30 high, so tests that need several
  // place them 40 apart to keep them from overlapping.
  NotingEdit* MakeField(const char* name, TMapWindowStyle style = {}, int y = 0) {
    style.Set("name", name);
    style.Set("w", 200);
    style.Set("h", 30);
    style.Set("y", y);
    return Make(screen, new NotingEdit, style);
  }
  void Focus(TWindow* w) { manager->SetFocus(w); }
  // Counts over the whole journal, so a test compares running totals. The space in "7 " keeps a
  // kind such as 70 from matching.
  size_t ChangeMessages() {
    size_t n = 0;
    for (const std::string& m : Messages())
      if (m.rfind("7 ", 0) == 0) ++n;
    return n;
  }
};

TEST_F(TextEditTest, TypingInsertsAtTheCursorUpToTheLengthLimit) {
  NotingEdit* field = MakeField("name", {{"length", 3}, {"label", "ab"}});
  EXPECT_EQ(field->GetText(), "ab");
  // The cursor starts behind the initial label, not at its front.
  EXPECT_EQ(field->GetCursor(), 2);
  Focus(field);
  Type("c");
  EXPECT_EQ(field->GetText(), "abc");
  EXPECT_EQ(ChangeMessages(), 1u);
  Type("d");
  EXPECT_EQ(field->GetText(), "abc");
  EXPECT_EQ(field->refused, std::vector<uint32_t>{'d'});
  EXPECT_EQ(ChangeMessages(), 1u);
  // Editing in the middle.
  Key(kKeyLeft);
  Key(kKeyLeft);
  // Two steps left took the cursor from 3 to 1, so the backspace removes the "a" and leaves the
  // cursor at 0.
  Type("\b");
  EXPECT_EQ(field->GetText(), "bc");
  EXPECT_EQ(field->GetCursor(), 0);
  Type("x");
  EXPECT_EQ(field->GetText(), "xbc");
  // Typing "x" moved the cursor to 1, so delete takes the "b" behind it.
  Key(kKeyDelete);
  EXPECT_EQ(field->GetText(), "xc");
  EXPECT_TRUE(Noted("screen:msg 7 name"));
}

TEST_F(TextEditTest, EditsAtTheEndsChangeNothingButAreHandled) {
  NotingEdit* field = MakeField("f", {{"label", "ab"}});
  Focus(field);
  Key(kKeyRight);
  EXPECT_EQ(field->GetCursor(), 2);
  Key(kKeyDelete);
  EXPECT_EQ(field->GetText(), "ab");
  // The first two presses move the cursor from 2 to 0 and the third is refused. With the right
  // arrow, the delete and the backspace that makes the four refusals counted below.
  for (int i = 0; i < 3; ++i) Key(kKeyLeft);
  EXPECT_EQ(field->GetCursor(), 0);
  Type("\b");
  EXPECT_EQ(field->GetText(), "ab");
  // Each refusal was told; no key reached the screen as an unhandled key.
  EXPECT_EQ(field->refused.size(), 4u);
  for (const std::string& m : Messages()) EXPECT_NE(m.rfind("4 ", 0), 0u) << m;
  // Keys above "Z" are not the field's; plain letters are, held keys not.
  EXPECT_FALSE(field->OnKeyDown(uint8_t(91), 0));
  EXPECT_TRUE(field->OnKeyDown('A', 0));
  EXPECT_FALSE(field->OnKeyDown('A', kModControl));
}

TEST_F(TextEditTest, PastingReplacesTheTextCutToTheLimitWithoutControlOrIgnoredCharacters) {
  NotingEdit* field = MakeField("f", {{"length", 3}, {"label", "zz"}});
  Focus(field);
  ASSERT_TRUE(TPlatform::GetInstance()->StringToClipboard("abcde"));
  field->pasting = true;
  Key('V', kModControl);
  // Inserting at the cursor would have given "zza"; the paste replaces "zz" and then stops at
  // three characters.
  EXPECT_EQ(field->GetText(), "abc");
  // The clipboard holds no space, so this one query with a space comes from the paste itself.
  EXPECT_EQ(field->notices, std::vector<uint32_t>{' '});
  NotingEdit* wide = MakeField("g", {{"length", 20}, {"ignore", "x-"}}, 40);
  Focus(wide);
  ASSERT_TRUE(TPlatform::GetInstance()->StringToClipboard("a\tb\nc-xd"));
  Key(kKeyInsert);
  // The tab and the newline go as control characters, "-" and "x" because the style ignores them.
  EXPECT_EQ(wide->GetText(), "abcd");
  // Not UTF-8: a paste of other text changes nothing.
  NotingEdit* ascii = MakeField("h", {{"utf8", false}, {"label", "keep"}}, 80);
  Focus(ascii);
  // The paste is refused as a whole: its plain part "caf" does not get in either.
  ASSERT_TRUE(TPlatform::GetInstance()->StringToClipboard("caf\xC3\xA9"));
  Key('V', kModControl);
  EXPECT_EQ(ascii->GetText(), "keep");
  Type("\xC3\xA9");
  EXPECT_EQ(ascii->GetText(), "keep");
}

TEST_F(TextEditTest, TypedMarkupIsTextAndThePasswordMaskShowsTheCursor) {
  NotingEdit* field = MakeField("f", {{"length", 20}});
  Focus(field);
  Type("<b>x");
  EXPECT_EQ(field->GetText(), "<b>x");
  const TTextLine& line = field->GetLayout()->GetLines()[0];
  for (const TTextRun& run : line.runs) EXPECT_FALSE(run.bold);
  // Password: "*" per character, the cursor tag after the first while it shows.
  NotingEdit* secret = MakeField("p", {{"password", true}, {"label", "abc"}}, 40);
  Focus(secret);
  // Two steps left from the end of "abc" put the cursor at 1, hence the tag after the first
  // asterisk.
  Key(kKeyLeft);
  Key(kKeyLeft);
  secret->GetClock()->SetTime(500);
  secret->Refresh();
  EXPECT_EQ(secret->TText::GetLabel(), "*<cursor>**");
  // The cursor is hidden for the first 401 ms of every 800.
  secret->GetClock()->SetTime(800 + 400);
  secret->Refresh();
  EXPECT_EQ(secret->TText::GetLabel(), "***");
  // 1200 is 400 ms into its period of 800, the last hidden moment; 1201 is 401 ms in, the first
  // visible one.
  secret->GetClock()->SetTime(800 + 401);
  secret->Refresh();
  EXPECT_EQ(secret->TText::GetLabel(), "*<cursor>**");
  // Without the focus there is no cursor.
  Focus(field);
  // The clock still stands in the visible phase, so it is the lost focus that removes the cursor.
  secret->Refresh();
  EXPECT_EQ(secret->TText::GetLabel(), "***");
}

TEST_F(TextEditTest, TabMovesTheFocusAlongTheChainPassingOverInactiveFields) {
  NotingEdit* a = MakeField("a");
  NotingEdit* b = MakeField("b", {}, 40);
  NotingEdit* c = MakeField("c", {}, 80);
  ASSERT_NE(a->GetChain(), nullptr);
  // Fields with the same parent share one chain object, in the order they were made.
  EXPECT_EQ(a->GetChain(), c->GetChain());
  EXPECT_EQ(*a->GetChain(), (TTextEdit::Chain{a, b, c}));
  Focus(a);
  Type("\t");
  EXPECT_EQ(manager->GetFocus(), b);
  Type("\t");
  EXPECT_EQ(manager->GetFocus(), c);
  Type("\t");
  EXPECT_EQ(manager->GetFocus(), a);
  b->RemoveFlags(TWindow::kVisible);
  Type("\t");
  EXPECT_EQ(manager->GetFocus(), c);
  // With "b" hidden and "a" disabled, "c" is the one field left, so tab comes back to it.
  a->RemoveFlags(TWindow::kEnabled);
  Type("\t");
  EXPECT_EQ(manager->GetFocus(), c);
  // A field that goes leaves the chain.
  screen->RemoveChild(b);
  // The chain holds plain pointers, so a deleted field left in it would be followed by the next
  // tab.
  delete b;
  EXPECT_EQ(*a->GetChain(), (TTextEdit::Chain{a, c}));
}

TEST_F(TextEditTest, EscapeIsTheScreensAndEnterIsRefusedByDefault) {
  NotingEdit* field = MakeField("f");
  EXPECT_FALSE(field->OnChar("\x1b"));
  EXPECT_FALSE(field->OnChar("\r"));
  EXPECT_TRUE(field->OnChar("\x01"));
  // With input disabled the field passes on even a plain letter.
  field->SetInputEnabled(false);
  EXPECT_FALSE(field->OnChar("a"));
}

}  // namespace

namespace {

TEST_F(TextEditTest, APressOnAFieldGivesItTheFocus) {
  NotingEdit* field = MakeField("name", {}, 100);
  EXPECT_TRUE(field->HasFlags(TWindow::kFocusable));
  // The field covers x 0 to 200 and y 100 to 130, so the point is inside it. The press goes
  // through the manager, which has to find the field.
  Mouse(kEventMouseDown, 20, 110);
  Mouse(kEventMouseUp, 20, 110);
  EXPECT_EQ(manager->GetFocus(), field);
  Type("ok");
  EXPECT_EQ(field->GetText(), "ok");
}

}  // namespace
