// Pictures from files: what the game cannot draw is refused before it is decoded, and a failed
// picture is not decoded again on every use.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "media_fixture.h"

using namespace engine;

namespace {

// Bitwise CRC-32 as PNG chunks use it. 0u - (c & 1u) is all ones when the low bit is set and 0
// otherwise, so the polynomial is mixed in only for a set bit.
uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Most significant byte first, as PNG stores its integers: 4097 becomes 00 00 10 01.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers the type and the data.
std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// A well-formed PNG header declaring `w` x `h` RGBA texels, with a few bytes of pixel data.
std::string declaredPng(uint32_t w, uint32_t h) {
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", "");
}

class Pictures : public mediatest::MediaTest {
 protected:
  void TearDown() override {
    // The sink captures this fixture, so it is removed before the fixture goes away.
    setLogSink(nullptr);
    mediatest::MediaTest::TearDown();
  }
  std::vector<std::string> warnings_;
  void captureWarnings() {
    setLogSink([this](LogLevel, const std::string& tag, const std::string& m) {
      if (tag == "texture") warnings_.push_back(m);
    });
  }
};

TEST_F(Pictures, SizesBeyondWhatCanBeDrawnAreRefusedBeforeDecoding) {
  const struct {
    uint32_t w, h;
    const char* why;
  } cases[] = {
      {20000, 20000, "declares 20000x20000 texels; at most 4096 a side"},
      {4097, 1, "declares 4097x1"},
      {1, 4294967295u, "declares 1x4294967295"},
      {0, 16, "declares 0x16"},
  };
  captureWarnings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string bytes = declaredPng(c.w, c.h);
    // The file is 66 bytes long whatever size it declares.
    EXPECT_LT(bytes.size(), 80u);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(tmp_ / "huge.png", std::ios::binary) << bytes;
    warnings_.clear();
    EXPECT_EQ(Texture::createFromFile("huge.png"), nullptr);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("huge.png: " + std::string(c.why)), std::string::npos) << warnings_[0];
    // The same bytes are refused from memory, with the given name as the prefix of the message.
    EXPECT_NE(readPngSize(bytes, "x").error.find("x: " + std::string(c.why)), std::string::npos);
  }
  // 4096 itself is accepted: the limit is inclusive.
  EXPECT_EQ(readPngSize(declaredPng(4096, 2048), "x").value.width, 4096);
  EXPECT_EQ(readPngSize(declaredPng(4096, 2048), "x").value.height, 2048);
  EXPECT_EQ(readPngSize("GIF89a....................", "a.gif").error, "a.gif: not a PNG picture");
  // A signature with no header after it gets the same answer as a foreign format.
  EXPECT_EQ(readPngSize(std::string("\x89PNG\r\n\x1a\n", 8), "short.png").error, "short.png: not a PNG picture");
}

TEST_F(Pictures, AFailedPictureIsNotDecodedAgainUntilItsFileChanges) {
  captureWarnings();
  std::ofstream(tmp_ / "broken.png", std::ios::binary) << declaredPng(20000, 20000);
  TextureCache& cache = TextureCache::instance();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.addImage("broken.png"), nullptr);
  // Five requests count as one failed load and log one warning.
  EXPECT_EQ(cache.failedLoadCount(), 1u);
  EXPECT_EQ(warnings_.size(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.addImage("nowhere.png"), nullptr);
  EXPECT_EQ(cache.failedLoadCount(), 2u);

  // Rewritten as a picture that can be drawn: read at the next use.
  writePng("broken.png", mediatest::solid(4, 2, mediatest::kWhite), 4, 2);
  // The changed file is noticed without clearing the cache, and the success leaves the failure
  // count at 2.
  Texture* t = cache.addImage("broken.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 4);
  EXPECT_EQ(cache.failedLoadCount(), 2u);
}

}  // namespace
