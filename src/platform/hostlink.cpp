/*
 * Exchanges fixed-size records with the host process over an adopted socket. Open must succeed
 * first; then Post encodes and sends, while Poll receives, checks the sender's user, decodes and
 * passes records to the portal bridge. Once the link is lost, the socket is closed.
 */
#include "platform/hostlink.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/base/log.h"
#include "core/gamestate/portalbridge.h"

THostLink::THostLink() : mUser(geteuid()) {}

bool THostLink::Open(const TString& descriptorText) {
  std::string digits(descriptorText.View());
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
  // good number. The text is hexadecimal: "1f" is descriptor 31.
  errno = 0;
  unsigned long long number = std::strtoull(digits.c_str(), &end, 16);
  // 0 is no handle, as a window handle of 0 is none.
  if (digits.empty() || end == digits.c_str() || errno == ERANGE || number == 0 || number > INT_MAX) return false;
  return mSocket.Adopt(static_cast<int>(number), mUser) == sys::os::HostSocket::AdoptResult::kAdopted;
}

bool THostLink::Post(const THostRecord& record) {
  uint8_t bytes[kHostRecordSize];
  EncodeHostRecord(record, bytes);
  switch (mSocket.Send(bytes, sizeof bytes)) {
    case sys::os::HostSocket::IoResult::kDone:
      return true;
    // A full socket drops this record but keeps the link open.
    case sys::os::HostSocket::IoResult::kWouldBlock:
      WriteLog("Host link full: record dropped");
      return false;
    case sys::os::HostSocket::IoResult::kClosed:
      LostHost();
      WriteLog("Host link closed: record dropped");
      return false;
    case sys::os::HostSocket::IoResult::kFailed:
      break;
  }
  WriteLog("Host link failed: record dropped");
  return false;
}

int THostLink::Poll(int max) {
  int read = 0;
  // Room for a longer datagram, so that its true length is known.
  uint8_t buffer[kHostRecordSize + 4];
  while (read < max && mSocket.IsOpen()) {
    size_t size = 0;
    sys::os::HostSocket::Sender sender;
    sys::os::HostSocket::IoResult result = mSocket.Receive(buffer, sizeof buffer, size, sender);
    if (result == sys::os::HostSocket::IoResult::kWouldBlock) break;
    // Closed and failed both end the link here, whereas Post closes it only on kClosed.
    if (result != sys::os::HostSocket::IoResult::kDone) {
      LostHost();
      break;
    }
    // Counted before the checks, so dropped records also use up max and a flood of them cannot
    // hold the loop.
    ++read;
    // The host's end may have been handed on to a process of another user.
    if (!sender.known) {
      WriteLog("Host record from an unknown sender dropped");
      continue;
    }
    if (sender.user != mUser) {
      WriteLog("Host record from user %u dropped", static_cast<unsigned>(sender.user));
      continue;
    }
    THostRecord record;
    if (!DecodeHostRecord(buffer, size, record)) {
      WriteLog("Host record of %d bytes dropped", static_cast<int>(size));
      continue;
    }
    TPortalBridge::Get().DeliverHostRecord(record);
  }
  return read;
}

void THostLink::LostHost() {
  // Makes the log line and the close happen once.
  if (mLost) return;
  mLost = true;
  WriteLog("Host link closed");
  mSocket.Close();
}
