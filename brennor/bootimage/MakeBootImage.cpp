// Writes the boot image that bootable discs carry: an empty 1.44 MB FAT12 floppy whose boot
// sector prints one line and halts. Usage: make-boot-image FILE
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kSectors = 2880;

// Real mode at 0x7C00: clear the segments, print the line through the BIOS, halt.
constexpr std::uint8_t kCode[] = {
    0xFA,                    // cli
    0x31, 0xC0,              // xor ax, ax
    0x8E, 0xD8,              // mov ds, ax
    0x8E, 0xD0,              // mov ss, ax
    0xBC, 0x00, 0x7C,        // mov sp, 0x7C00
    0xFB,                    // sti
    0xBE, 0x5E, 0x7C,        // mov si, message (0x7C00 + 0x5E)
    0xB4, 0x0E,              // mov ah, 0x0E
    0xBB, 0x07, 0x00,        // mov bx, 7
    0xAC,                    // next: lodsb
    0x84, 0xC0,              // test al, al
    0x74, 0x04,              // jz stop
    0xCD, 0x10,              // int 0x10
    0xEB, 0xF7,              // jmp next
    0xFA, 0xF4, 0xEB, 0xFD,  // stop: cli; hlt; jmp hlt
};
constexpr char kMessage[] = "Zorb Brennor boot disc: no system to start.\r\n";

void Put16(std::uint8_t* at, unsigned value) {
  at[0] = value & 0xFF;
  at[1] = (value >> 8) & 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-boot-image FILE\n");
    return 2;
  }
  std::vector<std::uint8_t> image(kSector * kSectors, 0);
  std::uint8_t* boot = image.data();
  boot[0] = 0xEB;  // jmp short 0x3E
  boot[1] = 0x3C;
  boot[2] = 0x90;
  std::memcpy(boot + 3, "ZORBBOOT", 8);
  Put16(boot + 11, kSector);   // bytes per sector
  boot[13] = 1;                // sectors per cluster
  Put16(boot + 14, 1);         // reserved sectors
  boot[16] = 2;                // FATs
  Put16(boot + 17, 224);       // root entries
  Put16(boot + 19, kSectors);  // sectors
  boot[21] = 0xF0;             // 3.5" 1.44 MB
  Put16(boot + 22, 9);         // sectors per FAT
  Put16(boot + 24, 18);        // sectors per track
  Put16(boot + 26, 2);         // heads
  boot[38] = 0x29;             // extended boot signature
  Put16(boot + 39, 0x2B0B);    // serial number
  Put16(boot + 41, 0x0B00);
  std::memcpy(boot + 43, "ZORB BOOT  ", 11);
  std::memcpy(boot + 54, "FAT12   ", 8);
  static_assert(0x3E + sizeof kCode == 0x5E, "the message address in the code");
  std::memcpy(boot + 0x3E, kCode, sizeof kCode);
  std::memcpy(boot + 0x5E, kMessage, sizeof kMessage);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  // Both FATs start with the media byte and the end marker.
  for (std::size_t fat : {1u, 10u}) {
    std::uint8_t* first = image.data() + fat * kSector;
    first[0] = 0xF0;
    first[1] = 0xFF;
    first[2] = 0xFF;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) return 1;
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
