/*
 * Compresses an RGB picture held in memory into a JPEG byte stream with libjpeg. encode_frame_jpeg
 * checks the picture, then builds the error manager before the compressor, which keeps a pointer
 * to it and is therefore destroyed first. run_compressor makes the library calls in the order they
 * need and notes the name of each stage, so a failure that arrives by longjmp comes back as false.
 * The outer function then turns that into an exception, or copies the finished stream into a
 * vector.
 */
#include "frame_jpeg.h"

#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillomat::frames {
namespace {

// libjpeg reports errors by calling error_exit, which must not return. It
// jumps back to the guarded call below with the message saved.
struct ErrorManager {
  // Must stay the first member: on_jpeg_error casts the library's pointer to this base back to the
  // whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  const char* call;
};

void on_jpeg_error(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->base.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Owns the compressor; destroyed whatever happened to it.
class Compressor {
 public:
  explicit Compressor(ErrorManager& errors) {
    info_.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_jpeg_error;
  }
  ~Compressor() {
    if (created_) jpeg_destroy_compress(&info_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct& info() { return info_; }
  // Called once jpeg_create_compress has returned; if creation itself jumps out, the destructor
  // leaves the struct alone.
  void mark_created() { created_ = true; }

 private:
  jpeg_compress_struct info_{};
  bool created_ = false;
};

struct FreeDeleter {
  void operator()(unsigned char* p) const { std::free(p); }
};

void set_frame_parameters(jpeg_compress_struct& info, const RgbImage& image) {
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Resets the sampling factors and the JFIF and Adobe marker flags, so those are set after it.
  // jpeg_set_defaults in turn needs in_color_space already filled in.
  jpeg_set_colorspace(&info, JCS_YCbCr);
  jpeg_set_quality(&info, 75, TRUE);

  // Luma at 2 x 2 against chroma at 1 x 1 halves chroma both ways: a 100 x 50 picture keeps 50 x
  // 25 samples of each chroma component.
  info.comp_info[0].h_samp_factor = 2;
  info.comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }

  info.write_JFIF_header = TRUE;
  info.JFIF_major_version = 1;
  info.JFIF_minor_version = 1;
  info.density_unit = 1;  // dots per inch
  info.X_density = 96;
  info.Y_density = 96;
  info.write_Adobe_marker = FALSE;

  info.arith_code = FALSE;
  info.optimize_coding = FALSE;
  info.restart_interval = 0;
  info.restart_in_rows = 0;
  info.dct_method = JDCT_ISLOW;
}

// Runs every libjpeg call. Holds no object with a destructor, so the jump
// back from on_jpeg_error skips nothing that needs cleaning up.
bool run_compressor(Compressor& compressor, ErrorManager& errors, const RgbImage& image, unsigned char** out,
                    unsigned long* out_size) {
  jpeg_compress_struct& info = compressor.info();
  // Gives 0 when first passed and 1 after a jump. It has to run before the first library call,
  // because on_jpeg_error needs a filled buffer.
  if (setjmp(errors.jump)) return false;

  errors.call = "jpeg_create_compress";
  jpeg_create_compress(&info);
  compressor.mark_created();

  errors.call = "jpeg_mem_dest";
  jpeg_mem_dest(&info, out, out_size);

  errors.call = "jpeg_set_defaults";
  set_frame_parameters(info, image);

  errors.call = "jpeg_start_compress";
  jpeg_start_compress(&info, TRUE);

  errors.call = "jpeg_write_scanlines";
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  // The library advances next_scanline by the rows it took. With a width of 100, row 3 starts at
  // byte 900.
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(image.pixels.data() + info.next_scanline * row_bytes);
    // A return of 0 leaves next_scanline unchanged, so without this exit the loop would offer the
    // same row again.
    if (jpeg_write_scanlines(&info, &row, 1) != 1) {
      std::snprintf(errors.message, sizeof errors.message, "wrote no scanline");
      return false;
    }
  }

  errors.call = "jpeg_finish_compress";
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_frame_jpeg(const RgbImage& image) {
  // The row loop reads by width and height without bounds checks and relies on this match: a 2 x 2
  // picture needs exactly 12 bytes.
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw std::runtime_error("encode_frame_jpeg: picture size does not match its pixel data");

  ErrorManager errors{};
  errors.call = "jpeg_std_error";
  Compressor compressor(errors);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = run_compressor(compressor, errors, image, &buffer, &size);
  // libjpeg allocates the memory destination's buffer with malloc.
  std::unique_ptr<unsigned char, FreeDeleter> owned(buffer);
  if (!ok) throw std::runtime_error(std::string(errors.call) + ": " + errors.message);
  if (owned == nullptr || size == 0) throw std::runtime_error("jpeg_mem_dest: produced no data");
  return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

}  // namespace quillomat::frames
