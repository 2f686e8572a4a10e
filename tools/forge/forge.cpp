// forge.cpp -- zentrovia-forge OUTDIR: runs every generator into OUTDIR (normally data/); an
// argument that starts with '-' is a usage error (exit 2), not a folder. Each file is whole or
// absent: written under a temporary name and renamed when complete (tools/common/output_file),
// so a failed or interrupted forge leaves the files it had not finished as they were.
#include "tools/forge/forge.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "assets/assets.h"
#include "tools/common/output_file.h"

namespace forge {

static std::string output_dir;

// The sizes of the named files, from the store's list.
struct NamedSize {
  const char* name;
  int32_t size;
};
#define ZV_NAMED_SIZE(name, blob, key, size) {name, size},
static const NamedSize kNamedSizes[] = {ZV_NAMED_FILES(ZV_NAMED_SIZE)};
#undef ZV_NAMED_SIZE

int32_t named_file_size(const char* name) {
  for (const NamedSize& n : kNamedSizes)
    if (std::strcmp(n.name, name) == 0) return n.size;
  return -1;
}

void fail(const char* what) {
  std::fprintf(stderr, "zentrovia-forge: %s\n", what);
  std::exit(1);
}

// A folder that could not be made, and why: the reason a file below it then cannot be written
// (the open would only say that the folder is missing).
struct FolderFailure {
  std::string path;
  int error = 0;
};
static FolderFailure folder_failure;

// Makes the folder unless it is there; the first one that cannot be made is kept, with why.
static void make_folder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return;
  if (!folder_failure.error) folder_failure = {path, errno};
}

// Creates every folder on the way to path.
static void make_parents(const std::string& path) {
  for (size_t i = 1; i < path.size(); i++)
    if (path[i] == '/') make_folder(path.substr(0, i));
}

// The file's name and why it could not be written; exit 1.
[[noreturn]] static void write_failed(const std::string& path, int error) {
  std::fprintf(stderr, "zentrovia-forge: cannot write %s: %s\n", path.c_str(),
               std::strerror(error));
  std::exit(1);
}

void write_file(const char* path, const Bytes& bytes) {
  std::string full = output_dir + "/" + path;
  make_parents(full);
  output::OutputFile f;
  if (!output::output_open(&f, full.c_str())) {
    int error = errno;
    if (error == ENOENT && folder_failure.error) {
      std::fprintf(stderr, "zentrovia-forge: cannot make the folder %s: %s\n",
                   folder_failure.path.c_str(), std::strerror(folder_failure.error));
      std::exit(1);
    }
    write_failed(full, error);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.file) != bytes.size()) {
    int error = errno;
    output::output_discard(&f);
    write_failed(full, error);
  }
  if (!output::output_commit(&f)) write_failed(full, errno);
}

// A signal removes the file being written before it ends the forge.
static void remove_and_die(int sig) {
  output::output_remove_temporaries();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Every generator of generators.h, in its order.
struct Generator {
  const char* name;
  void (*run)();
};
#define ZV_GENERATOR_ROW(name) {#name, gen_##name},
static const Generator kGenerators[] = {ZV_GENERATORS(ZV_GENERATOR_ROW)};
#undef ZV_GENERATOR_ROW

void write_named_file(const char* name, Bytes bytes) {
  int32_t size = named_file_size(name);
  if (size < 0) fail("a named file that is not in the manifest");
  if (static_cast<int32_t>(bytes.size()) > size) {
    std::fprintf(stderr, "zentrovia-forge: %s is %zu bytes, the manifest allows %d\n", name,
                 bytes.size(), size);
    std::exit(1);
  }
  bytes.resize(static_cast<size_t>(size), 0);
  write_file((std::string("files/") + name).c_str(), bytes);
}

}  // namespace forge

int main(int argc, char** argv) {
  std::atexit(output::output_remove_temporaries);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, forge::remove_and_die);
  static const char kUsage[] =
      "usage: zentrovia-forge OUTDIR\n"
      "Writes every file of the demo's built-in data below OUTDIR (normally data/).\n";
  // Help asked for is no error; any other option is never taken for the output folder.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  forge::output_dir = argv[1];
  forge::make_parents(forge::output_dir + "/");  // the folder itself and every one above
  for (const forge::Generator& g : forge::kGenerators) g.run();
  return 0;
}
