/*
 * Keeps diamond credits that await payment in one stored string and pays them into TOTAL_DIAMOND.
 * Add, Pay and Settle each start from Read, which decodes and tidies the string, and they write
 * the whole list back after a change, so no copy stays in memory between calls. Pay and Settle
 * share PayAt, whose order of writes lets an interrupted payment be recognised later.
 */
#include "game/flow/diamond_journal.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/saved_store.h"

namespace game::diamond_journal {

namespace {

// "id:amount" or "id:amount@base", separated by ';'.
bool ParseInt(std::string_view s, std::int64_t* out) {
  // The whole text must be one number: "12x" fails because parsing stops before the end, and a
  // value beyond 64 bits fails through ec.
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

void Write(const std::vector<Entry>& entries) {
  Set(keys::PENDING_DIAMOND_CREDITS, Encode(entries));
}

std::int32_t AddSaturated(std::int32_t a, std::int32_t b) {
  // Added in 64 bits, so the sum cannot overflow before it is clamped.
  std::int64_t s = static_cast<std::int64_t>(a) + b;
  s = std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(s);
}

// Pays entries[i] and removes it, in the three writes described in the header.
std::int32_t PayAt(std::vector<Entry>& entries, size_t i, diamond_ledger::Cause cause) {
  Entry& e = entries[i];
  std::int32_t balance = Get(keys::TOTAL_DIAMOND);
  std::int32_t paid = 0;
  // With balance 100 and amount 50 the entry is first stored as 50@100. After a stop here the next
  // attempt still reads 100 and pays. After a stop once the balance became 150, it differs from
  // the base and the entry is only removed.
  if (!e.marked) {
    e.marked = true;
    e.base = balance;
    Write(entries);
  }
  // A marked entry whose balance still reads its base was not paid before the stop.
  if (balance == e.base) {
    const std::int32_t after = AddSaturated(balance, e.amount);
    Set(keys::TOTAL_DIAMOND, after);
    // The ledger gets the real change of the balance, which is smaller than e.amount when the sum
    // was clamped.
    diamond_ledger::Record(cause, static_cast<std::int64_t>(after) - balance);
    paid = e.amount;
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  Write(entries);
  return paid;
}

}  // namespace

// Two entries read "1:50;2:30@400", the second marked on a balance of 400. An empty list gives an
// empty string, which Decode accepts.
std::string Encode(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    if (!out.empty()) out += ';';
    out += std::to_string(e.id) + ':' + std::to_string(e.amount);
    if (e.marked) out += '@' + std::to_string(e.base);
  }
  return out;
}

// Stops at the first malformed item and returns false with the earlier entries still in out, so
// the caller must discard them, as Read does.
bool Decode(const std::string& text, std::vector<Entry>* out) {
  out->clear();
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view item = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    size_t colon = item.find(':');
    if (colon == std::string_view::npos) return false;
    size_t at = item.find('@', colon);
    std::int64_t id = 0, amount = 0, base = 0;
    if (!ParseInt(item.substr(0, colon), &id)) return false;
    std::string_view amountText = item.substr(
        colon + 1, at == std::string_view::npos ? std::string_view::npos : at - colon - 1);
    if (!ParseInt(amountText, &amount)) return false;
    Entry e;
    if (at != std::string_view::npos) {
      if (!ParseInt(item.substr(at + 1), &base)) return false;
      e.marked = true;
    }
    auto fits = [](std::int64_t v) {
      return v >= std::numeric_limits<std::int32_t>::min() &&
             v <= std::numeric_limits<std::int32_t>::max();
    };
    // Parsed as 64 bits and checked here, so a number too large for its field rejects the text
    // instead of being cut down.
    if (!fits(id) || !fits(amount) || !fits(base)) return false;
    e.id = static_cast<int>(id);
    e.amount = static_cast<std::int32_t>(amount);
    e.base = static_cast<std::int32_t>(base);
    out->push_back(e);
  }
  return true;
}

std::vector<Entry> Read() {
  std::string text = Get(keys::PENDING_DIAMOND_CREDITS);
  std::vector<Entry> entries;
  if (!Decode(text, &entries)) {
    // The text can be anything a hand edit made; show only its start.
    eng::log::Warning("Pending diamond credits unreadable (\"", text.substr(0, 60),
                      text.size() > 60 ? "...\"" : "\"", "); dropped");
    Set(keys::PENDING_DIAMOND_CREDITS, "");
    entries.clear();
  }
  // A credit is a reward: one that pays nothing or takes diamonds was not written by the game.
  const size_t before = entries.size();
  // Runs before the cap, so worthless entries take no place among the first kMaxEntries.
  std::erase_if(entries, [](const Entry& e) { return e.amount <= 0; });
  const size_t nonPositive = before - entries.size();
  size_t overCap = 0;
  if (entries.size() > kMaxEntries) {
    overCap = entries.size() - kMaxEntries;
    entries.resize(kMaxEntries);
  }
  if (nonPositive > 0 || overCap > 0) {
    eng::log::Warning("Pending diamond credits: dropped ", nonPositive, " of zero or less and ",
                      overCap, " beyond the first ", kMaxEntries, "; kept ", entries.size());
    // Stores the shortened list, so the next Read does not drop and log the same entries again.
    Write(entries);
  }
  return entries;
}

int Add(std::int32_t amount) {
  std::vector<Entry> entries = Read();
  if (amount <= 0) return 0;  // nothing to credit; 0 is no entry's id
  // Starting at 0 keeps new ids positive even if stored ones are negative: ids 3 and 7 give 8, an
  // empty journal gives 1.
  std::int64_t highest = 0;
  for (const Entry& e : entries) highest = std::max<std::int64_t>(highest, e.id);
  int id = 1;
  if (highest < std::numeric_limits<int>::max()) {
    id = static_cast<int>(highest) + 1;
  } else {
    // A hand edit took the top id: the smallest positive one that is free.
    while (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; }))
      ++id;
  }
  entries.push_back(Entry{id, amount, false, 0});
  Write(entries);
  return id;
}

std::int32_t Pay(int id) {
  std::vector<Entry> entries = Read();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].id == id) return PayAt(entries, i, diamond_ledger::Cause::Reward);
  }
  return 0;
}

std::int32_t Settle() {
  std::vector<Entry> entries = Read();
  std::int32_t total = 0;
  // PayAt removes the entry it handles, paid or not, so the list shrinks on each pass and the loop
  // ends.
  while (!entries.empty())
    total = AddSaturated(total, PayAt(entries, 0, diamond_ledger::Cause::Settled));
  return total;
}

}  // namespace game::diamond_journal
