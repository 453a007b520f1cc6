#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/cpuwatchdog.h"
#include "windowtestkit.h"

namespace {

TEST(Hotkeys, DescriptionsNormalise) {
  struct Case {
    const char* description;
    const char* key;
  } cases[] = {
      {"Ctrl-S", "ctrl-S"},        {"ctrl-s", "ctrl-S"},   {"control-s", "ctrl-S"},   {"alt-shift-x", "shift-alt-X"},
      {"F1", "f1"},                {"s", "S"},             {"@p", "@P"},              {"@ctrl-p", "@ctrl-p"},
      {"shift-Enter", "shift-enter"}, {"@", "@"},          {"ctrl-alt-shift-1", "shift-ctrl-alt-1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TModalWindow::NormalizeHotkey(c.description), TString(c.key)) << c.description;
}

// Each prefix was once erased from the front of the rest: a description of a
// million prefixes took half a minute.
TEST(Hotkeys, AMillionPrefixesNormaliseInTimeInProportion) {
  CpuWatchdog watchdog(std::chrono::seconds(5), "a description of a million prefixes");
  std::string description;
  for (int i = 0; i < 1 << 20; ++i) description += i % 3 ? "alt-" : "Shift-";
  EXPECT_EQ(TModalWindow::NormalizeHotkey(TString(description + "x")), TString("shift-alt-X"));
  EXPECT_EQ(TModalWindow::NormalizeHotkey(TString(description + "ctrl-f2")), TString("shift-ctrl-alt-f2"));
}

class ModalWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = Push("dialog");
    save = Add(dialog, new ProbeButton("save"), 0, 0, 10, 10);
    field = Add(dialog, new ProbeWindow("field"), 100, 0, 10, 10);
    manager->SetFocus(field);
    Journal().clear();
  }
  // Keys arrive with the cursor away from every window.
  void Key(int code, int modifiers = 0) { manager->HandleEvent(Event(kEventKeyDown, 700, 500, code, modifiers)); }
  void Char(int code) { manager->HandleEvent(Event(kEventChar, 700, 500, code)); }
  void KeyUp(int code) { manager->HandleEvent(Event(kEventKeyUp, 700, 500, code)); }

  ProbeModal* dialog = nullptr;
  ProbeButton* save = nullptr;
  ProbeWindow* field = nullptr;
};

TEST_F(ModalWindowTest, HotKeyClicksItsButtonAndSwallowsTheCharacter) {
  dialog->RegisterHotkey("ctrl-s", "save");
  Key('S', kModControl);
  Char(19);  // the control character of the same key press
  EXPECT_TRUE(Noted("save:click"));
  EXPECT_FALSE(Noted("field:char \x13"));
  EXPECT_FALSE(Noted("dialog:char \x13"));
  // Without ctrl the key is an ordinary key press.
  Journal().clear();
  Key('S');
  Char('s');
  EXPECT_FALSE(Noted("save:click"));
  EXPECT_TRUE(Noted("field:char s"));
  // An empty button name removes the hot key.
  dialog->RegisterHotkey("Control-S", "");
  Journal().clear();
  Key('S', kModControl);
  EXPECT_FALSE(Noted("save:click"));
}

TEST_F(ModalWindowTest, AtHotKeysFireWhateverTheModifiers) {
  dialog->RegisterHotkey("@p", "save");
  for (int modifiers : {0, int{kModShift}, kModControl | kModAlt}) {
    Journal().clear();
    Key('P', modifiers);
    EXPECT_TRUE(Noted("save:click")) << modifiers;
  }
  // Only single-character key names match an "@" hot key.
  dialog->RegisterHotkey("@f1", "save");
  Journal().clear();
  Key(kKeyF1);
  EXPECT_FALSE(Noted("save:click"));
}

TEST_F(ModalWindowTest, HotKeyWithoutCharacterDoesNotEatTheNextOne) {
  dialog->RegisterHotkey("F1", "save");
  Key(kKeyF1);
  EXPECT_TRUE(Noted("save:click"));
  KeyUp(kKeyF1);
  Key('A');
  Char('a');
  EXPECT_TRUE(Noted("field:char a"));
  // Even straight after the hot key, a character of another key press gets through.
  Journal().clear();
  Key(kKeyF1);
  Key('B');
  Char('b');
  EXPECT_TRUE(Noted("field:char b"));
}

TEST_F(ModalWindowTest, MissingHotKeyButtonIsLoggedAndTheKeyHandled) {
  dialog->RegisterHotkey("ctrl-q", "quit");
  Key('Q', kModControl);
  EXPECT_TRUE(Logged("ERROR: Hot key button not found. Button:'quit'"));
  // Handled, so no "raw:" message for the key.
  EXPECT_FALSE(Noted("dialog:msg 4 raw:Q"));
}

TEST_F(ModalWindowTest, EnterAndEscapeRunTheDefaultAndCancelButtons) {
  auto* ok = Add(dialog, new ProbeButton("ok", TWindow::kDefaultButton), 0, 20, 10, 10);
  Add(dialog, new ProbeButton("cancel", TWindow::kCancelButton, false), 0, 40, 10, 10);
  dialog->handleMessages = true;
  manager->SetFocus(nullptr);
  Journal().clear();
  Char(kKeyEnter);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ok:command", "dialog:char \r"}));
  // A command that fails falls back to the default action from the focus window.
  manager->SetFocus(field);
  Journal().clear();
  Char(kKeyEscape);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"field:char \x1b", "cancel:command", "field:msg 2 ", "dialog:msg 2 ",
                                                 "dialog:char \x1b"}));
  // A disabled default button is no default button.
  ok->RemoveFlags(TWindow::kEnabled);
  Journal().clear();
  Char(kKeyEnter);
  EXPECT_FALSE(Noted("ok:command"));
  EXPECT_TRUE(Noted("dialog:msg 2 "));
}

TEST_F(ModalWindowTest, CloseMessagesPopByNameOrSerial) {
  auto* inner = Push("inner");
  Push("top");
  manager->PostMessage(new TMessage(kCloseWindow, inner->GetSerialString()));
  manager->ProcessMessages();
  EXPECT_EQ(manager->GetTopModal(), dialog);
  // An empty close message is not the modal window's business.
  dialog->handleMessages = false;
  auto* script = new FakeScript;
  manager->SetScript(script);
  manager->PostMessage(new TMessage(kCloseWindow, ""));
  manager->ProcessMessages();
  EXPECT_EQ(manager->GetTopModal(), dialog);
  EXPECT_EQ(script->messages.size(), 1u);
}

// Web addresses open through xdg-open; a stand-in on the PATH records what it
// was asked to open.
class WebAddressTest : public ModalWindowTest {
 protected:
  void SetUp() override {
    ModalWindowTest::SetUp();
    std::string script = bin / "xdg-open";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$@\" >> '%s'\n", (bin / "opened").c_str());
    fclose(f);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", (bin.Path().string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    ModalWindowTest::TearDown();
  }
  std::string Opened(size_t lines) {
    for (int i = 0; i < 200; ++i) {
      std::string text = ReadWholeFile(bin / "opened");
      if (std::count(text.begin(), text.end(), '\n') >= static_cast<long>(lines)) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadWholeFile(bin / "opened");
  }
  TempDir bin;
  std::string oldPath;
};

TEST_F(WebAddressTest, OnlyHttpAddressesAreOpenedAndAtMostOneASecond) {
  for (const char* text : {"http=", "http=file:///etc/passwd", "http=javascript:alert(1)", "http= \r\n",
                           "http= https://example.org/a b \r\n", "http=HTTP://example.org"}) {
    auto* message = new TMessage(kGeneric, text);
    dialog->SendMessage(message);
  }
  EXPECT_TRUE(Logged("ERROR: OpenUrl could not open 'file:///etc/passwd': not an http or https address"));
  EXPECT_TRUE(Logged("OpenUrl: dropped 'HTTP://example.org': an address was opened less than a second ago"));
  // A flood of them within the second opens none.
  for (int i = 0; i < 200; ++i) dialog->SendMessage(new TMessage(kGeneric, TString::Format("http=https://a.org/%d", i)));
  time.Advance(999);
  dialog->SendMessage(new TMessage(kGeneric, "http=https://example.org/early"));
  EXPECT_TRUE(Logged("OpenUrl: dropped 'https://example.org/early'"));
  // A second after the last one opened, on the game clock, the next opens.
  time.Advance(1);
  dialog->SendMessage(new TMessage(kGeneric, "http=https://example.org/later"));
  std::string opened = Opened(2);
  // Two processes: either may write first.
  EXPECT_TRUE(opened == "https://example.org/a b\nhttps://example.org/later\n" ||
              opened == "https://example.org/later\nhttps://example.org/a b\n")
      << opened;
  EXPECT_FALSE(Logged("dumps message"));  // the modal window handled every one
  EXPECT_FALSE(Logged("OpenUrl could not open ''"));  // "http=" alone opens nothing
}

}  // namespace
