#pragma once
// THostLink: the portal bridge's transport over the socket the host program
// handed over with "-wnd=" (its descriptor number in hexadecimal). Host
// commands are read once a frame into the "windowmessage" path; event texts
// go out as records. A record of another size or message number, a full or
// closed socket: the record is dropped with a log line, never waited for.
#include <sys/types.h>

#include <cstdint>

#include "core/base/tstring.h"
#include "core/gamestate/hosttransport.h"
#include "system/os/hostsocket.h"

class THostLink : public THostTransport {
 public:
  // At most this many host records are read in one frame.
  static constexpr int kRecordsPerFrame = 64;

  THostLink();

  // Adopts the descriptor that "-wnd=" names; false (and nothing adopted) when
  // it is not a connected Unix-domain packet socket of this user's.
  bool Open(const TString& descriptorText);
  bool IsOpen() const { return mSocket.IsOpen(); }

  bool Post(const THostRecord& record) override;
  // Reads the waiting host records, at most max; answers how many were read.
  // A record is taken only from a process of this user's.
  int Poll(int max = kRecordsPerFrame);

  // The user the link serves instead of the one the game runs as, so that a
  // test meets a host and records of another user without running as root.
  void SetUserForTests(uid_t user) { mUser = user; }

 private:
  void LostHost();

  sys::os::HostSocket mSocket;
  uid_t mUser;
  bool mLost = false;
};
