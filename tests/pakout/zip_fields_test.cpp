// The records and fields of the later ZIP versions, on bytes made here: the
// ZIP64 extra field and end records, the data descriptor in its four forms,
// and the traditional cipher with its check byte.
#include <gtest/gtest.h>

#include "pakout/data_descriptor.h"
#include "pakout/zip64_fields.h"
#include "pakout/zip_cipher.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

// Writes records byte by byte, hands them to the parsers or the cipher, and compares what comes
// back with values fixed beforehand. Put32 and Put64 pass the low half on first, so Put16 alone
// settles the byte order. The extra field and the descriptor run through tables of cases; the end
// records are built field by field, then cut short or spoiled. Encrypt gets its key bytes from
// Decrypt itself, so the cipher test needs no second implementation.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put64(Bytes& b, uint64_t v) {
  Put32(b, static_cast<uint32_t>(v));
  Put32(b, static_cast<uint32_t>(v >> 32));
}

TEST(PakoutZipFields, Zip64ExtraFieldFillsTheFieldsThatAreAllOnes) {
  constexpr uint32_t kOnes = 0xFFFFFFFF;
  const uint64_t big = 0x123456789ULL, bigger = 0x2000000001ULL, offset = 0x300000002ULL;
  // Another block first, then the ZIP64 one.
  auto extra = [](std::vector<uint64_t> values, Bytes tail = {}) {
    // Id 0x5455 with 5 bytes of data: the parser has to step over 4 + 5 = 9 bytes to reach the
    // block with id 1.
    Bytes b = {0x55, 0x54, 5, 0, 1, 2, 3, 4, 5};
    Put16(b, 1);
    // The length leaves out the block's own 4-byte head: two values give 16, one value and a
    // 4-byte tail give 12.
    Put16(b, static_cast<uint32_t>(values.size() * 8 + tail.size()));
    for (uint64_t v : values) Put64(b, v);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  struct Case {
    const char* what;
    Bytes field;
    // A local header takes both sizes from the block even if only one is all ones. A central entry
    // takes just the marked fields, in order: with 100 as its uncompressed size, the first 8 bytes
    // go to the compressed size and the next 8 to the offset.
    bool local;
    pakout::Zip64Values in, out;
    // Tells that a whole ZIP64 block was there, not that it filled every marked field: the short
    // one sets the first size, leaves the second all ones and still counts as found.
    bool found;
  } cases[] = {
      {"local, both sizes",
       extra({big, bigger}),
       true,
       {kOnes, kOnes, 0, 0},
       {big, bigger, 0, 0},
       true},
      {"local, only one all ones: both are there",
       extra({big, bigger}),
       true,
       {kOnes, 7, 0, 0},
       {big, bigger, 0, 0},
       true},
      {"central, compressed size and offset",
       extra({bigger, offset}),
       false,
       {100, kOnes, kOnes, 0},
       {100, bigger, offset, 0},
       true},
      {"central, disk too",
       extra({offset}, {9, 0, 0, 0}),
       false,
       {1, 2, kOnes, 0xFFFF},
       {1, 2, offset, 9},
       true},
      {"too short: left as it is",
       extra({big}),
       true,
       {kOnes, kOnes, 0, 0},
       {big, kOnes, 0, 0},
       true},
      {"no ZIP64 block",
       Bytes{0x55, 0x54, 1, 0, 9},
       true,
       {kOnes, 5, 0, 0},
       {kOnes, 5, 0, 0},
       false},
      {"a block running past the end",
       Bytes{1, 0, 40, 0, 1, 2},
       true,
       {kOnes, 5, 0, 0},
       {kOnes, 5, 0, 0},
       false},
  };
  for (const Case& c : cases) {
    pakout::Zip64Values v = c.in;
    EXPECT_EQ(pakout::ApplyZip64Extra(c.field.data(), c.field.size(), c.local, v), c.found)
        << c.what;
    EXPECT_EQ(v.uncompressed_size, c.out.uncompressed_size) << c.what;
    EXPECT_EQ(v.compressed_size, c.out.compressed_size) << c.what;
    EXPECT_EQ(v.local_header_offset, c.out.local_header_offset) << c.what;
    EXPECT_EQ(v.disk, c.out.disk) << c.what;
  }
}

TEST(PakoutZipFields, Zip64EndRecords) {
  Bytes locator;
  Put32(locator, pakout::kZip64LocatorSignature);
  Put32(locator, 0);
  // Needs more than 32 bits; a parser keeping only the low half would give 0x40000000.
  Put64(locator, 0x140000000ULL);
  Put32(locator, 1);
  uint64_t at = 0;
  ASSERT_TRUE(pakout::ParseZip64Locator(locator.data(), at));
  EXPECT_EQ(at, 0x140000000ULL);

  Bytes end;
  Put32(end, pakout::kZip64EndRecordSignature);
  // The record's size without its first 12 bytes, the signature and this field: 56 - 12 = 44.
  Put64(end, 44);
  Put16(end, 45);
  Put16(end, 45);
  Put32(end, 0);
  Put32(end, 0);
  Put64(end, 70000);
  Put64(end, 70000);
  Put64(end, 0x500000);
  Put64(end, 0x100000000ULL);
  ASSERT_EQ(end.size(), pakout::kZip64EndRecordLength);
  pakout::Zip64End e;
  ASSERT_TRUE(pakout::ParseZip64EndRecord(end.data(), end.size(), e));
  EXPECT_EQ(e.entries, 70000u);
  EXPECT_EQ(e.directory_size, 0x500000u);
  EXPECT_EQ(e.directory_offset, 0x100000000ULL);
  EXPECT_FALSE(pakout::ParseZip64EndRecord(end.data(), end.size() - 1, e));
  end[0] = 0;
  EXPECT_FALSE(pakout::ParseZip64EndRecord(end.data(), end.size(), e));
  // The locator parser takes no length, so its caller must supply a full 20 bytes; these 56 are
  // enough, and only the signature is wrong.
  EXPECT_FALSE(pakout::ParseZip64Locator(end.data(), at));
}

TEST(PakoutZipFields, DataDescriptorInEachForm) {
  const uint32_t crc = 0xCAFEF00D;
  auto descriptor = [&](bool signature, bool wide, uint32_t c, uint64_t size) {
    Bytes b;
    if (signature) Put32(b, pakout::kDataDescriptorSignature);
    Put32(b, c);
    if (wide) {
      Put64(b, size);
      // Three times the other size, so that sizes read in the wrong order show up as 3000 and
      // 1000.
      Put64(b, size * 3);
    } else {
      Put32(b, static_cast<uint32_t>(size));
      Put32(b, static_cast<uint32_t>(size * 3));
    }
    // What follows: the next local header.
    b.insert(b.end(), {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0, 0});
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    // Does not settle the width by itself: a ZIP64 member may still have 4-byte sizes. Read as 8
    // bytes, those would give a compressed size of 1000 + 3000 * 2^32 instead of the 1000 passed
    // in.
    bool zip64;
    uint32_t crc_found;
    size_t length;
    uint32_t crc;
  } cases[] = {
      {"with signature", descriptor(true, false, crc, 1000), false, crc, 16, crc},
      {"without signature", descriptor(false, false, crc, 1000), false, crc, 12, crc},
      {"ZIP64, with signature", descriptor(true, true, crc, 1000), true, crc, 24, crc},
      {"ZIP64, without", descriptor(false, true, crc, 1000), true, crc, 20, crc},
      {"ZIP64 member, 4-byte sizes", descriptor(true, false, crc, 1000), true, crc, 16, crc},
      {"a CRC equal to the signature, no signature",
       descriptor(false, false, pakout::kDataDescriptorSignature, 1000), false,
       pakout::kDataDescriptorSignature, 12, pakout::kDataDescriptorSignature},
      {"CRC not as found: the signature decides", descriptor(true, false, crc, 1000), false, 1, 16,
       crc},
  };
  for (const Case& c : cases) {
    pakout::DataDescriptor d;
    ASSERT_TRUE(
        pakout::ParseDataDescriptor(c.bytes.data(), c.bytes.size(), c.zip64, c.crc_found, 1000, d))
        << c.what;
    EXPECT_EQ(d.length, c.length) << c.what;
    // The value read from the descriptor, not crc_found: in the last case that is 1, yet the parse
    // succeeds and gives 0xCAFEF00D.
    EXPECT_EQ(d.crc, c.crc) << c.what;
    EXPECT_EQ(d.compressed_size, 1000u) << c.what;
    EXPECT_EQ(d.uncompressed_size, 3000u) << c.what;
  }
  pakout::DataDescriptor d;
  // Even the shortest form, a CRC and two 4-byte sizes, takes 12 bytes.
  EXPECT_FALSE(pakout::ParseDataDescriptor(cases[0].bytes.data(), 11, false, crc, 1000, d));
}

// The cipher run forwards, as an archiver encrypts: each plain byte moves the
// keys on after it is encrypted.
Bytes Encrypt(const std::string& password, Bytes plain) {
  Bytes out;
  for (uint8_t p : plain) {
    // Decrypting a byte c gives c ^ k and moves the keys by the plain byte;
    // the same k encrypts p, so encrypt by trying: k does not depend on c.
    pakout::ZipCipher probe(password);
    Bytes prefix = out;
    // Decrypting the bytes made so far brings the fresh keys to where they stand for p. The added
    // zero then comes out as 0 ^ k, which is k itself.
    prefix.push_back(0);
    probe.Decrypt(prefix.data(), prefix.size());
    out.push_back(static_cast<uint8_t>(prefix.back() ^ p));
  }
  return out;
}

TEST(PakoutZipFields, TraditionalCipherAndItsCheckByte) {
  const std::string password = "Tr0ub4dor&3";
  Bytes plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xAB};  // the header, check byte 0xAB
  const Bytes body = BytesOf("the member's data, encrypted after its header");
  plain.insert(plain.end(), body.begin(), body.end());
  const Bytes secret = Encrypt(password, plain);
  ASSERT_NE(secret, plain);

  pakout::ZipCipher cipher(password);
  Bytes data = secret;
  ASSERT_TRUE(cipher.OpenHeader(data.data(), 0xAB));
  // OpenHeader has decrypted the first 12 bytes in place and moved the keys past them. The calls
  // must follow in file order, 12 to 21 and then from 22, as each goes on from the keys the last
  // one left.
  cipher.Decrypt(data.data() + 12, 10);
  cipher.Decrypt(data.data() + 22, data.size() - 22);
  EXPECT_EQ(data, plain) << "in pieces as in one";

  pakout::ZipCipher wrong("tr0ub4dor&3");
  data = secret;
  // One byte is compared, so about 1 wrong password in 256 would pass; changing the passwords or
  // the header can upset this line.
  EXPECT_FALSE(wrong.OpenHeader(data.data(), 0xAB));

  // Without bit 3 the check byte is the CRC's top byte, 0xAB; with it, the CRC is not yet known
  // when the header is written, and the high byte of the time 0x7C21 serves.
  EXPECT_EQ(pakout::ZipCipher::CheckByte(0x0, 0xAB123456, 0x7C21), 0xAB);
  EXPECT_EQ(pakout::ZipCipher::CheckByte(0x8, 0xAB123456, 0x7C21), 0x7C) << "the time's, bit 3";
}

}  // namespace
}  // namespace pakout_test
