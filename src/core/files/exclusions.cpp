/*
 * Keeps one process-wide set of normalised names, and each public function holds the exclusion
 * mutex for its whole run. Lookups normalise the queried name just as the lists do, so both sides
 * compare in the same form.
 */
#include "core/files/exclusions.h"

#include <set>

#include "core/files/pathalias.h"

namespace {

// Allocated once and never freed, so the set is still usable while static objects are destroyed at
// exit. Callers must hold the exclusion mutex.
std::set<TString>& Excluded() {
  static auto* names = new std::set<TString>;
  return *names;
}

}  // namespace

bool ReadExclusionList(const TString& text, bool add) {
  TMutexLock lock(GetExclusionMutex());
  bool cleared = false;
  std::string_view rest = text.View();
  constexpr std::string_view kSeparators = " \t\r\n";
  for (;;) {
    size_t start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    size_t end = rest.find_first_of(kSeparators, start);
    std::string_view token = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Tokens act in order: adding "a -* b" leaves only b, because a went in before the set was
    // emptied.
    if (token == "-*") {
      Excluded().clear();
      cleared = true;
    } else if (add) {
      Excluded().insert(NormaliseEngineName(TString(token)));
    } else {
      Excluded().erase(NormaliseEngineName(TString(token)));
    }
  }
  return cleared;
}

bool IsNotExcluded(const TString& name) {
  TMutexLock lock(GetExclusionMutex());
  // Usually nothing is excluded: then the name need not even be normalised.
  return Excluded().empty() || Excluded().find(NormaliseEngineName(name)) == Excluded().end();
}

void ClearExclusions() {
  TMutexLock lock(GetExclusionMutex());
  Excluded().clear();
}
