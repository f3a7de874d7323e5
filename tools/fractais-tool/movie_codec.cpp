/*
 * Encodes planar YUV 4:2:0 frames with libx264 or libvpx-vp9 and muxes them into MP4 or WebM
 * through FFmpeg, behind a table of four functions. opened() builds an encoder, whose pointer the
 * other three take; added() copies in one frame, sends it and drains the finished packets into the
 * muxer, which writes through a sink to the caller's descriptor. finished() comes once after the
 * last frame, and closed() frees everything. Failures come back as false or null with a
 * moviecodec_status filled in.
 */
#include "tools/fractais-tool/movie_codec.h"

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/imgutils.h>
}

#include <cerrno>
#include <cstdio>
#include <new>

namespace {

// The container's bytes go straight to the output's descriptor; the MP4's second pass
// (moving the index to the front) reads them back from it.
struct sink {
  // Borrowed: nothing here closes it.
  int fd = -1;
  int64_t at = 0;  // the read position of a reader
  int error = 0;   // errno of the first write that failed
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using writtenbytes = const uint8_t*;
#else
using writtenbytes = uint8_t*;
#endif

// Writes all of size or fails. If 40000 of 65536 bytes are taken, the next turn writes 25536 from
// buf + 40000. A write of 0 bytes counts as EIO, which keeps the loop from spinning.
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
  // AVSEEK_SIZE asks for the length and moves nothing; AVSEEK_FORCE is a flag of FFmpeg's that
  // lseek does not know, so it is masked off below.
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
  // pread leaves the descriptor's own offset alone. The writer uses that offset, and in the second
  // pass reads and writes take turns on the same file.
  const ssize_t n = pread(k.fd, buf, size_t(size), off_t(k.at));
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  k.at += n;
  return int(n);
}

int64_t seekreader(void* opaque, int64_t offset, int whence) {
  sink& k = *static_cast<sink*>(opaque);
  // Only the size needs the descriptor; other seeks just move k.at. Seeking from the end is
  // refused.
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

// On success the context holds the buffer and freeio() releases both; on failure nothing is left
// allocated. The sink stays the caller's.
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
  // Freed through the context because libavformat may have replaced the first buffer;
  // avio_context_free does not free it.
  av_freep(&pb->buffer);
  avio_context_free(&pb);
}

// A reader of the output for the muxer's second pass; the only stream it opens.
int openreader(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
  // The reader gets a sink of its own, starting at byte 0, so its position is independent of the
  // writer's. closereader() deletes it.
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  // cppcheck-suppress unreadVariable ; the new sink is handed to iocontext() below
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
  // The sink is reached through the context, so it goes first.
  delete static_cast<sink*>(pb->opaque);
  freeio(pb);
  return 0;
}

// Owns the FFmpeg objects, except that the stream belongs to fmt. Pointers start null, so the
// destructor also works after a start() that stopped halfway. FFmpeg keeps the address of k, so an
// encoder must not be moved or copied.
struct encoder {
  sink k;
  int width = 0, height = 0;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t next = 0;  // the next frame's number

  ~encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (fmt != nullptr) {
      // The I/O context was made here, and avformat_free_context does not free it.
      freeio(fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // False, with the status filled in, when `r` is a failure. An encoder's library says
  // only that it failed; where an allocation of the calling thread's failed, that is
  // memory.
  bool ok(int r, moviecodec_step step, moviecodec_status* status) const {
    if (r >= 0) return true;
    if (r == AVERROR_EXTERNAL && errno == ENOMEM) r = AVERROR(ENOMEM);
    status->step = step;
    status->averror = r;
    status->write_errno = k.error;
    av_strerror(r, status->why, sizeof status->why);
    return false;
  }

  // Every packet the encoder has ready, into the container.
  bool drain(moviecodec_status* status) {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      // Both are normal ends: EAGAIN means the encoder wants more frames, EOF that a flushed
      // encoder is empty.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (!ok(r, moviecodec_encoding, status)) return false;
      // The muxer may choose another time base in avformat_write_header. At 30 frames a second
      // with a stream base of 1/15360, time 3 becomes 3 * 15360 / 30 = 1536.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves it blank for the next turn.
      if (!ok(av_interleaved_write_frame(fmt, packet), moviecodec_writing, status)) return false;
    }
  }

  bool start(bool seekable, bool webm, int fps, int threads, moviecodec_status* status);
};

bool encoder::start(bool seekable, bool webm, int fps, int threads, moviecodec_status* status) {
  const int nomemory = AVERROR(ENOMEM);
  if (!ok(avformat_alloc_output_context2(&fmt, nullptr, webm ? "webm" : "mp4", nullptr),
          moviecodec_starting, status))
    return false;
  // openreader() finds the descriptor through this pointer; the callbacks must be in place before
  // the header is written.
  fmt->opaque = &k;
  fmt->io_open = openreader;
  fmt->io_close2 = closereader;
  fmt->pb = iocontext(&k, true);
  if (fmt->pb == nullptr) return ok(nomemory, moviecodec_starting, status);
  fmt->pb->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;

  const char* name = webm ? "libvpx-vp9" : "libx264";
  const AVCodec* c = avcodec_find_encoder_by_name(name);
  if (c == nullptr) {
    // ok() fills the step and the code; the text is then replaced by the encoder's name.
    ok(AVERROR_ENCODER_NOT_FOUND, moviecodec_starting, status);
    std::snprintf(status->why, sizeof status->why, "%s", name);
    return false;
  }
  codec = avcodec_alloc_context3(c);
  stream = avformat_new_stream(fmt, nullptr);
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (!codec || !stream || !frame || !packet) return ok(nomemory, moviecodec_starting, status);
  AVCodecContext& e = *codec;
  e.width = width;
  e.height = height;
  e.pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, so a frame's number is its time: frame 45 at 30 frames a second stands
  // at 1.5 s.
  e.time_base = AVRational{1, fps};
  e.framerate = AVRational{fps, 1};
  e.sample_aspect_ratio = AVRational{1, 1};
  // The frames' YUV: BT.601, limited range.
  e.colorspace = AVCOL_SPC_SMPTE170M;
  e.color_range = AVCOL_RANGE_MPEG;
  e.thread_count = threads;
  // Such containers keep the codec's headers in their own, so the flag must be set before the
  // codec is opened.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (!webm) {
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
  // ok() reads errno to tell a lack of memory from other encoder failures; an old ENOMEM would
  // mislead it.
  errno = 0;
  const int opened = avcodec_open2(codec, c, &options);
  av_dict_free(&options);
  if (!ok(opened, moviecodec_starting, status) ||
      !ok(avcodec_parameters_from_context(stream->codecpar, codec), moviecodec_starting, status))
    return false;
  stream->time_base = e.time_base;
  stream->avg_frame_rate = e.framerate;

  frame->format = e.pix_fmt;
  frame->width = width;
  frame->height = height;
  // The buffer's size follows from the format, width and height, so they are set first.
  if (!ok(av_frame_get_buffer(frame, 0), moviecodec_starting, status)) return false;

  AVDictionary* muxing = nullptr;
  // Moving the index to the front needs a file that can be read back and rewritten. A pipe gets
  // fragments instead, with an empty index written first.
  if (!webm)
    av_dict_set(&muxing, "movflags",
                seekable ? "+faststart" : "+frag_keyframe+empty_moov+default_base_moof", 0);
  const int written = avformat_write_header(fmt, &muxing);
  av_dict_free(&muxing);
  return ok(written, moviecodec_writing, status);
}

void* opened(int fd, bool seekable, bool webm, int width, int height, int fps, int threads,
             moviecodec_status* status) {
  // Every failure comes back in the status.
  av_log_set_level(AV_LOG_QUIET);
  auto* e = new (std::nothrow) encoder;
  if (e == nullptr) {
    status->averror = AVERROR(ENOMEM);
    return nullptr;
  }
  // start() reads these, so they are set before it.
  e->k.fd = fd;
  e->width = width;
  e->height = height;
  if (e->start(seekable, webm, fps, threads, status)) return e;
  delete e;
  return nullptr;
}

bool added(void* self, const uint8_t* const planes[3], moviecodec_status* status) {
  encoder& e = *static_cast<encoder*>(self);
  // The encoder may still hold the last frame's buffer; this gives the frame a new one in that
  // case, so the copy does not overwrite a picture waiting to be encoded.
  if (!e.ok(av_frame_make_writable(e.frame), moviecodec_encoding, status)) return false;
  // The planes come without padding: at width 640 the rows are 640, 320 and 320 bytes. The frame's
  // own rows may be longer, so av_image_copy goes row by row.
  const int strides[3] = {e.width, e.width / 2, e.width / 2};
  av_image_copy(e.frame->data, e.frame->linesize, const_cast<const uint8_t**>(planes), strides,
                AV_PIX_FMT_YUV420P, e.width, e.height);
  e.frame->pts = e.next++;
  errno = 0;
  // Draining after every frame keeps the encoder ready to accept the next one.
  return e.ok(avcodec_send_frame(e.codec, e.frame), moviecodec_encoding, status) && e.drain(status);
}

bool finished(void* self, moviecodec_status* status) {
  encoder& e = *static_cast<encoder*>(self);
  // A null frame starts the flush, and the packets the encoder held back must be written before
  // the trailer.
  if (!e.ok(avcodec_send_frame(e.codec, nullptr), moviecodec_encoding, status) ||
      !e.drain(status) || !e.ok(av_write_trailer(e.fmt), moviecodec_writing, status))
    return false;
  // Bytes may still sit in the buffer, so the error is looked at only after the flush.
  avio_flush(e.fmt->pb);
  return e.ok(e.fmt->pb->error, moviecodec_writing, status);
}

// Also ends an encoding given up halfway: it frees without writing a trailer.
void closed(void* self) { delete static_cast<encoder*>(self); }

constexpr moviecodec kCodec = {opened, added, finished, closed};

}  // namespace

// Exported even when symbols are hidden by default. The table is static, so the caller does not
// free it.
__attribute__((visibility("default"))) const moviecodec* fractais_movie_codec() { return &kCodec; }
