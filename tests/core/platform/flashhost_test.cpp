// The movie host on a platform without a Flash player: it never opens, with
// any flags, and a host that is not open answers as one whose movie is gone.
#include "core/platform/flashhost.h"

#include <gtest/gtest.h>

namespace {

TEST(FlashHost, NoMovieOpensAndAClosedHostAnswersItsDefaults) {
  EXPECT_FALSE(TFlashHost::IsControlInstalled());
  for (bool translate : {false, true})
    for (bool allowInput : {false, true}) {
      TFlashHost host("intro.swf");
      EXPECT_FALSE(host.Open(translate, allowInput)) << translate << allowInput;
      EXPECT_FALSE(host.IsPlaying());
      EXPECT_TRUE(host.IsReady());
      EXPECT_EQ(host.GetMovieName(), TString("intro.swf"));
      host.SetVariable("score", "3");
      EXPECT_EQ(host.GetVariable("score", "none"), TString("none"));
      host.Close();
      host.Close();
      EXPECT_FALSE(host.IsPlaying());
    }
}

}  // namespace
