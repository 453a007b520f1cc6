#pragma once
// TStringTable: every text the player reads, by label. Loaded from
// "strings.xml" (a spreadsheet saved as XML: each row's first two cells are
// the label and the text), optionally compressed behind a "ZXML" header. A
// lookup fills positional arguments ("%1" .. "%5") and other labels
// ("%label%") into the text; "%%" is a percent sign. A missing label or an
// escape that cannot be filled gives "#####" and a log line. What the
// escapes fill in is bounded: a text that would grow past its own length, its
// arguments' and kMaxExpansionBytes gives "#####" and a log line too, so that
// many references to a long row cannot make a huge string.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/base/tstring.h"

constexpr const char* kMissingString = "#####";

class TStringTable {
 public:
  // Larger files, or compressed files that would unpack to more, are refused.
  static constexpr size_t kMaxFileBytes = size_t(64) << 20;
  static constexpr size_t kMaxTextBytes = size_t(64) << 20;
  // The most the escapes of one lookup may add beyond the row's own text and
  // its arguments' (the game's longest texts are well under a kilobyte).
  static constexpr size_t kMaxExpansionBytes = size_t(1) << 20;

  // Empties the table, then LoadFile.
  bool Load(const TString& fileName);
  // Adds the rows of one file; false only when it cannot be read.
  bool LoadFile(const TString& fileName);
  // Adds the rows of a file's bytes (plain or compressed); name is for the log.
  void AddRows(std::string_view bytes, const TString& name);
  void Clear() { mTable.clear(); }

  // The text with up to five arguments.
  TString GetString(const TString& label, const TString& a1 = TString(), const TString& a2 = TString(),
                    const TString& a3 = TString(), const TString& a4 = TString(), const TString& a5 = TString());
  TString Lookup(const TString& label, int count, const TString* arguments);
  // Every label that begins "FLASH_", else every label of the form
  // "flash" + two digits + "_" + two digits.
  void GetFlashStrings(std::vector<TString>& labels) const;

  bool Has(const TString& label) const { return mTable.count(label) > 0; }
  // The stored text, unfilled; empty when absent.
  TString GetRaw(const TString& label) const;
  size_t GetCount() const { return mTable.size(); }
  const std::map<TString, TString>& GetRows() const { return mTable; }

 private:
  void ParseRows(std::string_view text);
  // The text an escape stands for; false when it cannot be filled.
  bool Resolve(std::string_view escape, int count, const TString* arguments, std::string& out) const;

  std::map<TString, TString> mTable;
};

// XML character references and the predefined entities decoded to UTF-8;
// an "&" that starts none of them stays as it is.
std::string DecodeXmlEntities(std::string_view text);
