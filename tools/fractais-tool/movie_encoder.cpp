/*
 * Wraps the C function table of a separately loaded encoder module in a class that throws.
 * Building an encoder finds and loads the module, then opens a codec on the output's descriptor;
 * add() and finish() pass frames and the end of the movie to the same handle. The module reports
 * failures only through a status struct, which failed() turns into exceptions. The extension check
 * at the top needs no module.
 */
#include "tools/fractais-tool/movie_encoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"
#include "tools/fractais-tool/movie_codec.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "fractais-movie.so";

// The module beside the tool (a build) or in its package's libexec/fractais; only
// those places, as the running program's own file names them.
const moviecodec* loadcodec() {
  // Kept for the whole process: later encoders reuse the table, and the module is never unloaded,
  // since the table's functions live in it.
  static const moviecodec* codec = nullptr;
  if (codec != nullptr) return codec;
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) fail_errno("cannot find the movie encoder of", "/proc/self/exe");
  // readlink writes no terminator, hence the byte held back from its size above.
  self[n] = '\0';
  const fs::path dir = fs::path(self).parent_path();
  std::string why;
  for (const fs::path& p : {dir / kModule, dir.parent_path() / "libexec" / "fractais" / kModule}) {
    void* module = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const std::string error = dlerror();
      // No room in the address space for the libraries (glibc's words for it).
      if (error.find("failed to map segment") != std::string::npos) throw std::bad_alloc();
      // The first error stands unless a later candidate exists: a module that is there but will
      // not load says more than a path with no file.
      if (why.empty() || fs::exists(p)) why = error;
      continue;
    }
    const auto entry = reinterpret_cast<moviecodec_entry>(dlsym(module, "fractais_movie_codec"));
    if (entry != nullptr) return codec = entry();
    why = p.string() + ": no fractais_movie_codec";
  }
  throw failure(host::trf("cannot load the movie encoder: %s", why.c_str()));
}

}  // namespace

movieformat movieformat_of(const std::string& path) {
  // The last dot of the whole path counts: "clip.MP4" gives ".mp4", while "v.1/clip" gives
  // ".1/clip" and is refused.
  const size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".mp4") return movieformat::mp4;
  if (ext == ".webm") return movieformat::webm;
  throw failure(host::trf("%s: a movie is .mp4 (H.264) or .webm (VP9)", path.c_str()));
}

// If open() fails, failed() throws and the destructor does not run; encoder_ is null then, so no
// handle is left open.
movie_encoder::movie_encoder(output_file& out, bool seekable, movieformat format, imagesize size,
                             int fps, int threads)
    : out_(out), codec_(loadcodec()) {
  moviecodec_status status;
  // cppcheck-suppress danglingLifetime ; open() only writes the status, it keeps no pointer
  encoder_ = codec_->open(fileno(out.stream()), seekable, format == movieformat::webm, size.width,
                          size.height, fps, threads, &status);
  // cppcheck-suppress danglingLifetime ; the same
  if (encoder_ == nullptr) failed(status);
}

movie_encoder::~movie_encoder() {
  if (encoder_ != nullptr) codec_->close(encoder_);
}

void movie_encoder::add(const uint8_t* y, const uint8_t* u, const uint8_t* v) {
  moviecodec_status status;
  const uint8_t* planes[3] = {y, u, v};
  if (!codec_->add(encoder_, planes, &status)) failed(status);
}

void movie_encoder::finish() {
  moviecodec_status status;
  if (!codec_->finish(encoder_, &status)) failed(status);
}

void movie_encoder::failed(const moviecodec_status& status) {
  // A failed write comes first, as the cause behind the codec's own error; write_failed() takes
  // its reason from errno, so that is set just before.
  if (status.write_errno != 0) {
    errno = status.write_errno;
    out_.write_failed();
  }
  // FFmpeg's errors are negated errno values here, so lack of memory surfaces as bad_alloc, as in
  // loadcodec().
  if (status.averror == -ENOMEM) throw std::bad_alloc();
  if (status.step == moviecodec_starting)
    throw failure(host::trf("cannot start the movie: %s", status.why));
  if (status.step == moviecodec_encoding)
    throw failure(host::trf("cannot encode the movie: %s", status.why));
  throw failure(host::trf("cannot write the movie: %s", status.why));
}

}  // namespace tool
