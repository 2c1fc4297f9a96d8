// Opening the settings store on any file and log bytes. Input: a 4-byte little-endian length n,
// then n bytes of the store file, then the bytes of its "-wal". Invariants: opening never fails
// or crashes; a store that opens on a file keeps every write acknowledged after the open across
// a reopen, and its file passes the integrity check.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/store.h"

namespace {

namespace fs = std::filesystem;
std::string g_dir;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

void Write(const std::string& path, const std::uint8_t* p, std::size_t n) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Memory-backed where there is one: the store syncs its file, which a disk makes slow.
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "br_fuzz_store_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  g_dir = tmpl;
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > (1u << 20)) return -1;
  std::uint32_t n = 0;
  std::memcpy(&n, data, 4);
  const std::size_t dbBytes = std::min<std::size_t>(n, size - 4);
  std::error_code ec;
  for (auto& e : fs::directory_iterator(g_dir, ec)) fs::remove_all(e.path(), ec);
  const std::string path = g_dir + "/settings.db";
  Write(path, data + 4, dbBytes);
  if (size - 4 > dbBytes) Write(path + "-wal", data + 4 + dbBytes, size - 4 - dbBytes);

  std::size_t keys = 0;
  {
    auto s = eng::Store::Open(path);
    Check(s != nullptr, "a store is always given");
    keys = s->Entries().size();
    if (!s->persistent()) return 0;
    s->SetInt("GAME_LEVEL", 12);
    s->SetString("Player_NAME", "fuzz");
    s->SetFloat("UPG_POWER", 150.5f);
    Check(s->failedWrites() == 0, "writes reach the file");
  }
  auto again = eng::Store::Open(path);
  Check(again->persistent(), "the reopened store is the file");
  Check(again->GetInt("GAME_LEVEL") == 12, "acknowledged int kept");
  Check(again->GetString("Player_NAME") == "fuzz", "acknowledged string kept");
  Check(again->GetFloat("UPG_POWER") == 150.5f, "acknowledged float kept");
  Check(again->Entries().size() >= 3 && again->Entries().size() <= keys + 3, "no keys made up");
  Check(again->CheckIntegrity() == "ok", "the file is sound");
  return 0;
}
