// Diamond credits that have been shown to the player but are paid a moment later. Each one is
// written to the store before its wait starts, so a credit outlives a scene reload, a quit or a
// kill and is paid exactly once: by its own wait, or by Settle() at the next start.
//
// Paying is one batch of store writes: the new balance and the journal without the entry, so a
// kill or a failed write leaves the credit either paid and gone or pending and unpaid. (Journals
// of earlier versions paid in three writes and can hold an entry marked with the balance it
// was paid on: paid when that balance was still the stored one.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::diamond_journal {

struct Entry {
  int id = 0;
  std::int32_t amount = 0;
  bool marked = false;  // payment begun on balance `base`
  std::int32_t base = 0;
};

// More credits than this are never pending at once; a journal longer than that was edited.
inline constexpr size_t kMaxEntries = 64;

// Entries held in the store. A malformed journal is logged and read as empty; entries of zero
// or fewer diamonds, and those beyond the first kMaxEntries, are dropped with one line.
std::vector<Entry> Read();
// Adds a credit of amount > 0 and returns its id; an amount of zero or less adds nothing
// (returns 0). nullopt when the store could not keep the entry: nothing was written, and the
// credit is the caller's to keep.
std::optional<int> Add(std::int32_t amount);
// Pays the entry now (once; an unknown id pays nothing). Returns the amount paid; nullopt when
// the store could not write the payment, which then stays pending, unpaid.
std::optional<std::int32_t> Pay(int id);
// Pays every entry left by an earlier session, in one batch. Returns the total paid; nullopt
// when the store could not write it (every entry stays pending).
std::optional<std::int32_t> Settle();
// Text form, for tests.
std::string Encode(const std::vector<Entry>& entries);
bool Decode(const std::string& text, std::vector<Entry>* out);

}  // namespace game::diamond_journal
