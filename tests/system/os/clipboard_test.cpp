/*
 * Text set on the clipboard reads back unchanged while SDL video is up; once it is shut down,
 * setting fails and reading gives an empty string.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "system/os/clipboard.h"

using namespace sys::os;

TEST(Clipboard, RoundTripNeedsVideo) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_TRUE(SetClipboardText("Grüße, \xE2\x82\xAC 5"));
  EXPECT_EQ(GetClipboardText(), "Grüße, \xE2\x82\xAC 5");
  EXPECT_TRUE(SetClipboardText(""));
  EXPECT_EQ(GetClipboardText(), "");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  EXPECT_FALSE(SetClipboardText("no video"));
  EXPECT_EQ(GetClipboardText(), "");
}
