#include "tools/fractais-tool/movie_encoder.h"

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstring>
#include <new>

#include "host/messages.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

namespace {

// The container's bytes go straight to the output's descriptor; the MP4's second pass
// (moving the index to the front) reads them back from it.
struct sink {
  int fd = -1;
  int64_t at = 0;  // the read position of a reader
  int error = 0;   // errno of the first write that failed
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using writtenbytes = const uint8_t*;
#else
using writtenbytes = uint8_t*;
#endif

int writebytes(void* opaque, writtenbytes buf, int size) {
  sink& k = *static_cast<sink*>(opaque);
  for (int done = 0; done < size;) {
    const ssize_t n = ::write(k.fd, buf + done, size_t(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (k.error == 0) k.error = n < 0 ? errno : EIO;
      return AVERROR(k.error);
    }
    done += int(n);
  }
  return size;
}

int64_t seekto(int fd, int64_t offset, int whence) {
  if (whence & AVSEEK_SIZE) {
    struct stat st;
    return fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
  }
  const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

int64_t seekwriter(void* opaque, int64_t offset, int whence) {
  return seekto(static_cast<sink*>(opaque)->fd, offset, whence);
}

int readbytes(void* opaque, uint8_t* buf, int size) {
  sink& k = *static_cast<sink*>(opaque);
  const ssize_t n = pread(k.fd, buf, size_t(size), off_t(k.at));
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  k.at += n;
  return int(n);
}

int64_t seekreader(void* opaque, int64_t offset, int whence) {
  sink& k = *static_cast<sink*>(opaque);
  if (whence & AVSEEK_SIZE) return seekto(k.fd, 0, AVSEEK_SIZE);
  whence &= ~AVSEEK_FORCE;
  if (whence == SEEK_SET)
    k.at = offset;
  else if (whence == SEEK_CUR)
    k.at += offset;
  else
    return AVERROR(EINVAL);
  return k.at;
}

constexpr int kBufferBytes = 1 << 16;

AVIOContext* iocontext(sink* k, bool write) {
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
  if (buffer == nullptr) return nullptr;
  AVIOContext* pb =
      write ? avio_alloc_context(buffer, kBufferBytes, 1, k, nullptr, writebytes, seekwriter)
            : avio_alloc_context(buffer, kBufferBytes, 0, k, readbytes, nullptr, seekreader);
  if (pb == nullptr) av_free(buffer);
  return pb;
}

void freeio(AVIOContext*& pb) {
  if (pb == nullptr) return;
  av_freep(&pb->buffer);
  avio_context_free(&pb);
}

// A reader of the output for the muxer's second pass; the only stream it opens.
int openreader(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  auto* k = new (std::nothrow) sink{static_cast<sink*>(s->opaque)->fd, 0, 0};
  if (k == nullptr) return AVERROR(ENOMEM);
  *pb = iocontext(k, false);
  if (*pb == nullptr) {
    delete k;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int closereader(AVFormatContext*, AVIOContext* pb) {
  delete static_cast<sink*>(pb->opaque);
  freeio(pb);
  return 0;
}

std::string avmessage(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace

movieformat movieformat_of(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  if (ext == ".mp4") return movieformat::mp4;
  if (ext == ".webm") return movieformat::webm;
  throw failure(host::trf("%s: a movie is .mp4 (H.264) or .webm (VP9)", path.c_str()));
}

struct movie_encoder::state {
  output_file& out;
  sink k;
  imagesize size;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t next = 0;  // the next frame's number
  bool header = false;

  explicit state(output_file& o) : out(o) {}
  ~state() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&codec);
    if (fmt != nullptr) {
      freeio(fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // Throws the failure `r` stands for: the output's own error where a write failed.
  void check(int r, const char* doing) {
    if (r >= 0) return;
    if (k.error != 0) {
      errno = k.error;
      out.write_failed();
    }
    if (r == AVERROR(ENOMEM)) throw std::bad_alloc();
    throw failure(host::trf("cannot %s the movie: %s", doing, avmessage(r).c_str()));
  }

  void fail_unless(bool made) {
    if (!made) throw std::bad_alloc();
  }

  // Every packet the encoder has ready, into the container.
  void drain() {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      check(r, "encode");
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(fmt, packet), "write");
    }
  }
};

movie_encoder::movie_encoder(output_file& out, bool seekable, movieformat format, imagesize size,
                             int fps, int threads)
    : s_(new state(out)) {
  // Every failure comes back as the tool's one line.
  av_log_set_level(AV_LOG_QUIET);
  state& s = *s_;
  s.k.fd = fileno(out.stream());
  s.size = size;
  const bool mp4 = format == movieformat::mp4;
  s.check(avformat_alloc_output_context2(&s.fmt, nullptr, mp4 ? "mp4" : "webm", nullptr), "start");
  s.fmt->opaque = &s.k;
  s.fmt->io_open = openreader;
  s.fmt->io_close2 = closereader;
  s.fmt->pb = iocontext(&s.k, true);
  s.fail_unless(s.fmt->pb != nullptr);
  s.fmt->pb->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;

  const AVCodec* c = avcodec_find_encoder_by_name(mp4 ? "libx264" : "libvpx-vp9");
  if (c == nullptr)
    throw failure(host::trf("cannot start the movie: FFmpeg has no %s encoder",
                            mp4 ? "libx264" : "libvpx-vp9"));
  s.codec = avcodec_alloc_context3(c);
  s.stream = avformat_new_stream(s.fmt, nullptr);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  s.fail_unless(s.codec && s.stream && s.frame && s.packet);
  AVCodecContext& e = *s.codec;
  e.width = size.width;
  e.height = size.height;
  e.pix_fmt = AV_PIX_FMT_YUV420P;
  e.time_base = AVRational{1, fps};
  e.framerate = AVRational{fps, 1};
  e.sample_aspect_ratio = AVRational{1, 1};
  // The pictures' RGB as swscale converts it: BT.601, limited range.
  e.colorspace = AVCOL_SPC_SMPTE170M;
  e.color_range = AVCOL_RANGE_MPEG;
  e.thread_count = threads;
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (mp4) {
    // ffmpeg's own defaults for H.264.
    av_dict_set(&options, "preset", "medium", 0);
    av_dict_set(&options, "crf", "23", 0);
  } else {
    // Constant quality; row-based threads, and columns of tiles for them.
    e.bit_rate = 0;
    av_dict_set(&options, "crf", "32", 0);
    av_dict_set(&options, "deadline", "good", 0);
    av_dict_set(&options, "cpu-used", "4", 0);
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "tile-columns", "2", 0);
  }
  const int opened = avcodec_open2(s.codec, c, &options);
  av_dict_free(&options);
  s.check(opened, "start");
  s.check(avcodec_parameters_from_context(s.stream->codecpar, s.codec), "start");
  s.stream->time_base = e.time_base;
  s.stream->avg_frame_rate = e.framerate;

  s.frame->format = e.pix_fmt;
  s.frame->width = size.width;
  s.frame->height = size.height;
  s.check(av_frame_get_buffer(s.frame, 0), "start");
  s.sws = sws_getContext(size.width, size.height, AV_PIX_FMT_RGB24, size.width, size.height,
                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  s.fail_unless(s.sws != nullptr);

  AVDictionary* muxing = nullptr;
  if (mp4)
    av_dict_set(&muxing, "movflags",
                seekable ? "+faststart" : "+frag_keyframe+empty_moov+default_base_moof", 0);
  const int written = avformat_write_header(s.fmt, &muxing);
  av_dict_free(&muxing);
  s.check(written, "write");
  s.header = true;
}

movie_encoder::~movie_encoder() = default;

void movie_encoder::add(const uint8_t* rgb) {
  state& s = *s_;
  s.check(av_frame_make_writable(s.frame), "encode");
  const uint8_t* planes[1] = {rgb};
  const int strides[1] = {3 * s.size.width};
  sws_scale(s.sws, planes, strides, 0, s.size.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.next++;
  s.check(avcodec_send_frame(s.codec, s.frame), "encode");
  s.drain();
}

void movie_encoder::finish() {
  state& s = *s_;
  s.check(avcodec_send_frame(s.codec, nullptr), "encode");
  s.drain();
  s.check(av_write_trailer(s.fmt), "write");
  avio_flush(s.fmt->pb);
  s.check(s.fmt->pb->error, "write");
}

}  // namespace tool
