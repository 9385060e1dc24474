// Archive extraction into a jail, as the scripts' ZipUtility.UnzipFile does it: whatever the
// archive holds (climbing names, absolute names, link entries, names that collide with a
// link already in the directory), nothing may appear outside the jail and no link may be
// made inside it. Each run checks the directories afterwards and aborts on the first
// escape.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "files/ZipUtility.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
  fs::path root, archive, jail, outside, planted;
};

const Layout& Dirs() {
  static const Layout l = [] {
    Layout d;
    d.root = fuzzsupport::ScratchDir() / "unzip";
    d.archive = d.root / "in.zip";
    d.jail = d.root / "jail";
    d.outside = d.root / "outside";
    d.planted = d.jail / "planted";
    return d;
  }();
  return l;
}

// A fresh jail holding one link that points out of it (what a hostile earlier download
// could have left), and an empty directory beside it that must stay empty.
void Reset(const Layout& d) {
  std::error_code ec;
  fs::remove_all(d.jail, ec);
  fs::remove_all(d.outside, ec);
  fs::create_directories(d.jail, ec);
  fs::create_directories(d.outside, ec);
  fs::create_directory_symlink(d.outside, d.planted, ec);
  if (ec) fuzzsupport::Fail("cannot prepare the jail: " + ec.message());
}

void Check(const Layout& d) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(d.root, ec)) {
    const fs::path p = e.path();
    if (p != d.archive && p != d.jail && p != d.outside) fuzzsupport::Fail("written beside the jail: " + p.string());
  }
  if (!fs::is_empty(d.outside, ec)) fuzzsupport::Fail("written through the planted link into " + d.outside.string());
  for (auto it = fs::recursive_directory_iterator(d.jail, fs::directory_options::none, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path p = it->path();
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode) && p != d.planted) fuzzsupport::Fail("a link was extracted: " + p.string());
    if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      fuzzsupport::Fail("something other than a file or directory was extracted: " + p.string());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const Layout& d = Dirs();
  Reset(d);
  if (!fuzzsupport::WriteFile(d.archive, fuzzsupport::AsText(data, size))) fuzzsupport::Fail("cannot write the input");
  client::ZipUtility::UnzipFile(d.archive.string(), d.jail.string());
  Check(d);
  // The same archive through the in-memory reader the script bundles use.
  if (auto zip = client::ZipUtility::CreateZipFile(std::vector<std::uint8_t>(data, data + size))) {
    for (const auto& name : zip->EntryNames()) client::ZipUtility::GetUnzipData(*zip, name);
  }
  return 0;
}
