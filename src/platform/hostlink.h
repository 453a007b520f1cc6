#pragma once
// THostLink: the portal bridge's transport over the socket the host program
// handed over with "-wnd=" (its descriptor number in hexadecimal). Host
// commands are read once a frame into the "windowmessage" path; event texts
// go out as records. A record of another size or message number, a full or
// closed socket: the record is dropped with a log line, never waited for.
#include <cstdint>

#include "core/base/tstring.h"
#include "core/gamestate/hosttransport.h"
#include "system/os/hostsocket.h"

class THostLink : public THostTransport {
 public:
  // At most this many host records are read in one frame.
  static constexpr int kRecordsPerFrame = 64;

  // Adopts the descriptor that "-wnd=" names; false (and nothing adopted) when
  // it is not a connected Unix-domain packet socket of this user's.
  bool Open(const TString& descriptorText);
  bool IsOpen() const { return mSocket.IsOpen(); }

  bool Post(const THostRecord& record) override;
  // Reads the waiting host records, at most max; answers how many were read.
  int Poll(int max = kRecordsPerFrame);

 private:
  void LostHost();

  sys::os::HostSocket mSocket;
  bool mLost = false;
};
