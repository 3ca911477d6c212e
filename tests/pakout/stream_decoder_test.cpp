// The decoders of the self-ending streams over input in pieces of any size:
// deflate through zlib and through our deflate64 decoder in its plain mode
// (both against zlib's encoder), deflate64's own codes on a hand-built
// stream, bzip2 and LZMA against their libraries' encoders, the bytes after a
// stream given back, and cut or damaged streams ending without harm.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <random>

#include "pakout/bzip2_blocks.h"
#include "tests/pakout/memory_stream.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

using pakout::StreamEnd;

Bytes Sample(const std::string& kind, size_t size, uint32_t seed = 1) {
  std::mt19937 rng(seed);
  Bytes b;
  b.reserve(size);
  static const char* const kWords[] = {"mailing ", "list ",   "record ", "ZIP ",    "index\r\n",
                                       "label ",   "office ", "home ",   "Smith, ", "Acme "};
  while (b.size() < size) {
    if (kind == "text") {
      for (const char* c = kWords[rng() % 10]; *c && b.size() < size; ++c) b.push_back(*c);
    } else if (kind == "random") {
      b.push_back(static_cast<uint8_t>(rng()));
    } else if (kind == "runs") {
      const size_t run = std::min<size_t>(size - b.size(), rng() % 3000);
      b.insert(b.end(), run, static_cast<uint8_t>(rng()));
    } else {  // mixed: text with random stretches
      size_t n = std::min<size_t>(size - b.size(), 200 + rng() % 2000);
      const char* part_kind = rng() % 3 ? "text" : "random";
      Bytes part = Sample(part_kind, n, rng());
      b.insert(b.end(), part.begin(), part.end());
    }
  }
  return b;
}

Bytes RawDeflate(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

using Decoder = StreamEnd (*)(pakout::StreamIo&);
StreamEnd ZlibInflate(pakout::StreamIo& io) {
  return pakout::Inflate(io);
}
StreamEnd OurInflate(pakout::StreamIo& io) {
  return pakout::Inflate64(io, false);
}
StreamEnd OurInflate64(pakout::StreamIo& io) {
  return pakout::Inflate64(io, true);
}
StreamEnd Bunzip2(pakout::StreamIo& io) {
  return pakout::Bunzip2(io);
}

const Bytes kTrailer = {'P', 'K', 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Decodes stream followed by the trailer in pieces of piece bytes; checks the
// output and that exactly the trailer is given back.
void ExpectDecodes(Decoder decode, const Bytes& stream, const Bytes& expected, size_t piece,
                   const std::string& what) {
  Bytes input = stream;
  input.insert(input.end(), kTrailer.begin(), kTrailer.end());
  MemoryStream io(input, piece);
  ASSERT_EQ(decode(io), StreamEnd::kEnd) << what << ", pieces of " << piece;
  EXPECT_TRUE(io.output == expected) << what << ", pieces of " << piece << ": " << io.output.size()
                                     << " bytes, " << expected.size() << " expected";
  EXPECT_EQ(io.unused_calls, 1) << what;
  EXPECT_EQ(io.used(), stream.size()) << what << ", pieces of " << piece;
}

TEST(PakoutStreamDecoders, DeflateFromZlibDecodesThroughZlibAndOurs) {
  struct Setting {
    int level;
    int strategy;
  } settings[] = {{0, Z_DEFAULT_STRATEGY},
                  {1, Z_DEFAULT_STRATEGY},
                  {6, Z_DEFAULT_STRATEGY},
                  {9, Z_DEFAULT_STRATEGY},
                  {6, Z_FIXED},
                  {6, Z_HUFFMAN_ONLY},
                  {6, Z_RLE},
                  {9, Z_FILTERED}};
  for (const char* kind : {"text", "random", "runs", "mixed"}) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, size_t{300000}}) {
      const Bytes data = Sample(kind, size);
      for (const Setting& s : settings) {
        const Bytes stream = RawDeflate(data, s.level, s.strategy);
        const std::string what = std::string(kind) + " " + std::to_string(size) + " level " +
                                 std::to_string(s.level) + " strategy " +
                                 std::to_string(s.strategy);
        for (size_t piece : {size_t{7}, size_t{512}, size_t{1} << 30}) {
          ExpectDecodes(ZlibInflate, stream, data, piece, "zlib: " + what);
          ExpectDecodes(OurInflate, stream, data, piece, "ours: " + what);
        }
      }
    }
  }
  // Byte by byte, once.
  const Bytes data = Sample("mixed", 20000);
  ExpectDecodes(ZlibInflate, RawDeflate(data, 9), data, 1, "zlib, 1-byte pieces");
  ExpectDecodes(OurInflate, RawDeflate(data, 9), data, 1, "ours, 1-byte pieces");
}

// Fixed-code symbols, written most significant bit first as deflate sends
// its codes.
void PutFixedLiteralLength(BitWriter& w, int symbol) {
  if (symbol < 144) {
    w.PutReversed(0x30 + symbol, 8);
  } else if (symbol < 256) {
    w.PutReversed(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    w.PutReversed(symbol - 256, 7);
  } else {
    w.PutReversed(0xC0 + symbol - 280, 8);
  }
}

struct Match {
  int length_code;
  uint32_t length_extra;
  int length_extra_bits;
  int distance_code;
  uint32_t distance_extra;
  int distance_extra_bits;
  size_t length;
  size_t distance;
};

// A stored block of prefix, then one fixed-code block of the matches, each
// followed by the literal 'A', then the end of the block.
Bytes Deflate64Stream(const Bytes& prefix, const std::vector<Match>& matches, Bytes& expected) {
  BitWriter w;
  w.Put(0, 1);  // not the last block
  w.Put(0, 2);  // stored
  w.Put(0, 5);  // to the byte boundary
  w.Put(static_cast<uint32_t>(prefix.size()), 16);
  w.Put(static_cast<uint32_t>(prefix.size()) ^ 0xFFFF, 16);
  for (uint8_t b : prefix) w.Put(b, 8);
  expected = prefix;
  w.Put(1, 1);
  w.Put(1, 2);  // fixed codes
  for (const Match& m : matches) {
    PutFixedLiteralLength(w, m.length_code);
    w.Put(m.length_extra, m.length_extra_bits);
    w.PutReversed(static_cast<uint32_t>(m.distance_code), 5);
    w.Put(m.distance_extra, m.distance_extra_bits);
    for (size_t i = 0; i < m.length; ++i)
      expected.push_back(expected[expected.size() - m.distance]);
    PutFixedLiteralLength(w, 'A');
    expected.push_back('A');
  }
  PutFixedLiteralLength(w, 256);
  return w.Finish();
}

TEST(PakoutStreamDecoders, Deflate64CodesReachSixtyFourKilobytes) {
  const Bytes prefix = Sample("random", 65535, 7);
  const std::vector<Match> matches = {
      // code 285: base 3 and 16 extra bits; code 31: base 49,153, 14 extra bits
      {285, 1000, 16, 31, 100, 14, 1003, 49253},
      {285, 0, 16, 30, 16383, 14, 3, 49152},          // code 30: base 32,769
      {285, 65535, 16, 31, 16383, 14, 65538, 65536},  // the longest, from the farthest back
      {285, 65535, 16, 0, 0, 0, 65538, 1},            // a run
      {284, 30, 5, 29, 8191, 13, 257, 32768},         // the largest of plain deflate
  };
  Bytes expected;
  const Bytes stream = Deflate64Stream(prefix, matches, expected);
  for (size_t piece : {size_t{1}, size_t{512}, stream.size()}) {
    ExpectDecodes(OurInflate64, stream, expected, piece, "deflate64");
  }
  // Plain deflate reads code 285 without extra bits, as length 258.
  MemoryStream io(stream, 512);
  pakout::Inflate64(io, false);
  EXPECT_FALSE(io.output == expected);
  // And it has no distance code 30 or 31.
  Bytes far_expected;
  const Bytes far = Deflate64Stream(prefix, {{264, 0, 0, 30, 0, 14, 10, 32769}}, far_expected);
  MemoryStream plain(far, 512);
  EXPECT_EQ(pakout::Inflate64(plain, false), StreamEnd::kDamaged);
  ExpectDecodes(OurInflate64, far, far_expected, 512, "distance code 30");
}

TEST(PakoutStreamDecoders, Bzip2AndLzmaFromTheirLibraries) {
  for (const char* kind : {"text", "random", "mixed"}) {
    // Over 900 KB of text makes two bzip2 blocks.
    const size_t large = std::string(kind) == "text" ? 1200000 : 100000;
    for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, large}) {
      const Bytes data = Sample(kind, size);
      const std::string what = std::string(kind) + " " + std::to_string(size);

      Bytes bz(data.size() + data.size() / 100 + 700);
      unsigned bz_size = static_cast<unsigned>(bz.size());
      ASSERT_EQ(
          BZ2_bzBuffToBuffCompress(
              reinterpret_cast<char*>(bz.data()), &bz_size,
              const_cast<char*>(data.empty() ? "" : reinterpret_cast<const char*>(data.data())),
              static_cast<unsigned>(data.size()), 9, 0, 0),
          BZ_OK);
      bz.resize(bz_size);
      for (size_t piece : {size_t{512}, bz.size()})
        ExpectDecodes(Bunzip2, bz, data, piece, "bzip2 " + what);
      // Side by side: only a stream of several blocks, and only when whole.
      Bytes blocks_out;
      size_t used = 0;
      const bool several = data.size() > 900000;
      EXPECT_EQ(pakout::Bunzip2Blocks(bz.data(), bz.size(), data.size(), blocks_out, used), several)
          << what;
      if (several) {
        EXPECT_TRUE(blocks_out == data) << what;
        EXPECT_EQ(used, bz.size()) << what;
        EXPECT_FALSE(pakout::Bunzip2Blocks(bz.data(), bz.size(), data.size() - 1, blocks_out, used))
            << "longer than allowed";
        Bytes bad = bz;
        bad[bad.size() / 4] ^= 0x08;
        EXPECT_FALSE(pakout::Bunzip2Blocks(bad.data(), bad.size(), data.size(), blocks_out, used))
            << "a block fails its CRC";
        EXPECT_FALSE(pakout::Bunzip2Blocks(bz.data(), bz.size() - 8, data.size(), blocks_out, used))
            << "cut short";
      }

      for (bool end_mark : {true, false}) {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        options.ext_flags = end_mark ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        Bytes raw(data.size() + data.size() / 2 + 1000);
        size_t raw_size = 0;
        ASSERT_EQ(lzma_raw_buffer_encode(filters, nullptr, data.data(), data.size(), raw.data(),
                                         &raw_size, raw.size()),
                  LZMA_OK);
        raw.resize(raw_size);
        // The member's form: version 9.20, properties size 5, the properties.
        Bytes member = {9, 20, 5, 0};
        uint8_t properties[5];
        lzma_filter lzma1 = {LZMA_FILTER_LZMA1, &options};
        ASSERT_EQ(lzma_properties_encode(&lzma1, properties), LZMA_OK);
        member.insert(member.end(), properties, properties + 5);
        member.insert(member.end(), raw.begin(), raw.end());
        {
          const int64_t told = static_cast<int64_t>(data.size());
          auto unlzma = [&](pakout::StreamIo& io) { return pakout::Unlzma(io, end_mark, told); };
          for (size_t piece : {size > 1000 ? member.size() : 1, size_t{3}, size_t{512}}) {
            Bytes input = member;
            input.insert(input.end(), kTrailer.begin(), kTrailer.end());
            MemoryStream io(input, piece);
            ASSERT_EQ(unlzma(io), StreamEnd::kEnd) << what << " end mark " << end_mark;
            EXPECT_TRUE(io.output == data) << what;
            EXPECT_EQ(io.used(), member.size()) << what << " end mark " << end_mark;
          }
        }
      }
    }
  }
}

Bytes Bzip2(const Bytes& data, int level) {
  Bytes bz(data.size() + data.size() / 100 + 700);
  unsigned bz_size = static_cast<unsigned>(bz.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(
                reinterpret_cast<char*>(bz.data()), &bz_size,
                const_cast<char*>(data.empty() ? "" : reinterpret_cast<const char*>(data.data())),
                static_cast<unsigned>(data.size()), level, 0, 0),
            BZ_OK);
  bz.resize(bz_size);
  return bz;
}

StreamEnd Bunzip2InBlocks(pakout::StreamIo& io) {
  return pakout::Bunzip2InBlocks(io);
}

TEST(PakoutStreamDecoders, Bzip2BlocksSideBySideInAStreamOfAnyLength) {
  struct Case {
    const char* what;
    Bytes data;
    int level;
  } cases[] = {
      {"empty", {}, 9},
      {"one block", Sample("text", 5000), 9},
      {"40 blocks of 100 kB", Sample("mixed", 4000000, 7), 1},
      {"more blocks than in flight, random", Sample("random", 2500000, 8), 1},
      {"runs, a block of 20 MB output", Bytes(20000000, 'z'), 9},
      {"runs and text",
       [] {
         Bytes b(9000000, 0);
         Bytes t = Sample("text", 700000, 9);
         b.insert(b.end(), t.begin(), t.end());
         b.insert(b.end(), 6000000, 'q');
         return b;
       }(),
       1},
  };
  for (const Case& c : cases) {
    const Bytes bz = Bzip2(c.data, c.level);
    for (size_t piece : {size_t{512}, size_t{7}, bz.size() + 100}) {
      if (piece == 7 && bz.size() > 2000000) continue;
      ExpectDecodes(Bunzip2InBlocks, bz, c.data, piece, c.what);
    }
    if (c.data.size() < 100000) continue;
    // Damaged in the middle: found, whatever block it is in.
    Bytes bad = bz;
    bad[bad.size() / 2] ^= 0x10;
    MemoryStream damaged(bad, 512);
    EXPECT_EQ(pakout::Bunzip2InBlocks(damaged), StreamEnd::kDamaged) << c.what;
    // Cut short.
    MemoryStream cut(Bytes(bz.begin(), bz.begin() + static_cast<long>(bz.size() * 2 / 3)), 512);
    const StreamEnd e = pakout::Bunzip2InBlocks(cut);
    EXPECT_TRUE(e == StreamEnd::kTruncated || e == StreamEnd::kDamaged) << c.what;
    EXPECT_LT(cut.output.size(), c.data.size()) << c.what;
    // The output stops where it must.
    MemoryStream capped(bz, 512);
    capped.output_cap = c.data.size() / 2;
    EXPECT_EQ(pakout::Bunzip2InBlocks(capped), StreamEnd::kStopped) << c.what;
  }
  // A stream whose first block does not follow its header is decoded as one;
  // what is no bzip2 is damaged.
  MemoryStream not_bzip2(Bytes{'B', 'Z', 'x', '9', 0, 0, 0, 0, 0, 0, 0, 0}, 512);
  EXPECT_EQ(pakout::Bunzip2InBlocks(not_bzip2), StreamEnd::kDamaged);
  MemoryStream short_stream(Bytes{'B', 'Z'}, 512);
  EXPECT_NE(pakout::Bunzip2InBlocks(short_stream), StreamEnd::kEnd);
}

TEST(PakoutStreamDecoders, CutOrDamagedStreamsEndWithoutHarm) {
  const Bytes data = Sample("mixed", 200000, 3);
  const Bytes deflated = RawDeflate(data, 9);
  // Cut anywhere: the input runs out.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, deflated.size() / 3, deflated.size() - 1}) {
    Bytes part(deflated.begin(), deflated.begin() + static_cast<long>(cut));
    for (Decoder d : {ZlibInflate, OurInflate, OurInflate64}) {
      MemoryStream io(part, 512);
      EXPECT_EQ(d(io), StreamEnd::kTruncated) << "cut at " << cut;
    }
  }
  // Damaged bytes: whatever zlib decodes cleanly, ours decodes alike.
  std::mt19937 rng(5);
  int damaged = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Bytes bad = deflated;
    for (int k = 0; k < 1 + trial % 3; ++k) {
      // One draw per statement: the same bytes whatever the compiler.
      const size_t at = rng() % bad.size();
      bad[at] ^= static_cast<uint8_t>(1 + rng() % 255);
    }
    MemoryStream a(bad, 512), b(bad, 512);
    StreamEnd za = pakout::Inflate(a);
    StreamEnd ours = pakout::Inflate64(b, false);
    if (za == StreamEnd::kDamaged) ++damaged;
    if (za == StreamEnd::kEnd) {
      EXPECT_EQ(ours, StreamEnd::kEnd) << "trial " << trial;
      EXPECT_TRUE(a.output == b.output) << "trial " << trial;
    }
  }
  EXPECT_GT(damaged, 0) << "damage is found";
  // An invalid block type, and a stored block whose length fails its check.
  for (const Bytes& bad : {Bytes{0x07}, Bytes{0x01, 0x05, 0x00, 0x00, 0x00}}) {
    for (Decoder d : {ZlibInflate, OurInflate, OurInflate64}) {
      MemoryStream io(bad, 512);
      EXPECT_EQ(d(io), StreamEnd::kDamaged);
    }
  }
  // Output that has to stop.
  for (Decoder d : {ZlibInflate, OurInflate}) {
    MemoryStream io(deflated, 512);
    io.output_cap = 1000;
    EXPECT_EQ(d(io), StreamEnd::kStopped);
  }
  // bzip2 and LZMA headers that are not theirs.
  MemoryStream not_bzip2(Bytes{'B', 'Z', 'x', '9', 0, 0}, 512);
  EXPECT_EQ(pakout::Bunzip2(not_bzip2), StreamEnd::kDamaged);
  MemoryStream bad_properties(Bytes{9, 20, 5, 0, 225, 0, 0, 1, 0, 0, 0}, 512);
  EXPECT_EQ(pakout::Unlzma(bad_properties, false, 10), StreamEnd::kDamaged);
  MemoryStream short_header(Bytes{9, 20, 5}, 512);
  EXPECT_EQ(pakout::Unlzma(short_header, false, 10), StreamEnd::kTruncated);
}

}  // namespace
}  // namespace pakout_test
