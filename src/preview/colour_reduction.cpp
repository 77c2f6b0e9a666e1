/*
 * Turns 24-bit pixels into palette indexes. ReduceColours first lets FewColours collect the
 * distinct colours; up to 256 are kept as they are, more go to Reduce. That counts pixels in
 * 15-bit colour bins, has MedianCut divide the used bins into boxes through repeated calls of
 * Split, averages the pixels of each box into a palette entry, and gives each pixel the entry that
 * Nearest finds for its bin. The bin number is the shared key: it indexes the histogram, the box
 * lookup and the cache of entries.
 */
#include "preview/colour_reduction.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr int32_t kBins = 1 << 15;

int32_t Channel(uint32_t rgb, int32_t shift) { return static_cast<int32_t>(rgb >> shift & 0xFF); }

// Packs the top five bits of each channel, red highest: 0xFF8040 has 31, 16 and 8, giving 31 *
// 1024 + 16 * 32 + 8 = 32264.
int32_t BinOf(uint32_t rgb) {
  return (Channel(rgb, 16) >> 3) << 10 | (Channel(rgb, 8) >> 3) << 5 | (Channel(rgb, 0) >> 3);
}

// Undoes BinOf for one channel, 0 being red and 2 blue: bin 32264 with channel 1 is shifted by 5
// and masked to 16.
int32_t BinChannel(int32_t bin, int32_t channel) { return bin >> (10 - 5 * channel) & 31; }

Rgb ToRgb(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

// The exact palette when there are few colours; empty when there are more than 256.
std::map<uint32_t, uint8_t> FewColours(const std::vector<uint32_t>& rgb) {
  std::map<uint32_t, uint8_t> colours;
  for (uint32_t c : rgb) {
    // emplace reports true only for a new colour, so the scan stops at the 257th distinct one.
    if (colours.emplace(c, 0).second && colours.size() > 256) return {};
  }
  uint8_t index = 0;
  // The map iterates in ascending key order, which gives the palette its order. With 256 entries
  // the last one gets 255, and the wrapped counter is not used again.
  for (auto& entry : colours) entry.second = index++;
  return colours;
}

// A box of histogram bins: the used bins it holds and their pixel count.
struct Box {
  std::vector<int32_t> bins;
  uint64_t pixels = 0;

  // The channel with the widest range and that range.
  std::pair<int32_t, int32_t> WidestChannel() const {
    std::pair<int32_t, int32_t> widest{0, -1};
    for (int32_t channel = 0; channel < 3; ++channel) {
      int32_t low = 31;
      int32_t high = 0;
      for (int32_t bin : bins) {
        low = std::min(low, BinChannel(bin, channel));
        high = std::max(high, BinChannel(bin, channel));
      }
      // The strict comparison gives ties to the earlier channel; starting from -1 lets even a
      // range of 0 be taken.
      if (high - low > widest.second) widest = {channel, high - low};
    }
    return widest;
  }
};

// Splits `box` at the median pixel along its widest channel into itself and the result.
Box Split(Box& box, const std::vector<uint64_t>& histogram) {
  const int32_t channel = box.WidestChannel().first;
  std::sort(box.bins.begin(), box.bins.end(), [channel](int32_t a, int32_t b) {
    // Equal channel values fall back to the bin number, so the cut does not depend on how
    // std::sort orders ties.
    return BinChannel(a, channel) != BinChannel(b, channel)
               ? BinChannel(a, channel) < BinChannel(b, channel)
               : a < b;
  });
  uint64_t below = 0;
  std::size_t cut = 0;
  // Bins go to the lower half while their sum stays within half the pixels. Counts 3, 1, 4, 2 make
  // 10: 3 and 4 are within 5, 8 is not, so cut is 2 and the halves hold 4 and 6 pixels.
  while (cut + 1 < box.bins.size() &&
         below + histogram[static_cast<std::size_t>(box.bins[cut])] <= box.pixels / 2) {
    below += histogram[static_cast<std::size_t>(box.bins[cut])];
    ++cut;
  }
  // If the first bin alone exceeds half, as with counts 9 and 1, cut is still 0; raising it to 1
  // leaves neither half empty, given the two or more bins that MedianCut ensures.
  cut = std::max<std::size_t>(cut, 1);
  Box upper;
  upper.bins.assign(box.bins.begin() + static_cast<std::ptrdiff_t>(cut), box.bins.end());
  box.bins.resize(cut);
  // Both counts must be right again, since MedianCut chooses the next box by them.
  box.pixels = 0;
  for (int32_t bin : box.bins) box.pixels += histogram[static_cast<std::size_t>(bin)];
  for (int32_t bin : upper.bins) upper.pixels += histogram[static_cast<std::size_t>(bin)];
  return upper;
}

std::vector<Box> MedianCut(const std::vector<uint64_t>& histogram) {
  std::vector<Box> boxes(1);
  for (int32_t bin = 0; bin < kBins; ++bin) {
    if (histogram[static_cast<std::size_t>(bin)] == 0) continue;
    boxes[0].bins.push_back(bin);
    boxes[0].pixels += histogram[static_cast<std::size_t>(bin)];
  }
  while (boxes.size() < 256) {
    // The box with the most pixels among those that can still be split.
    Box* widest = nullptr;
    for (Box& box : boxes) {
      if (box.bins.size() > 1 && (widest == nullptr || box.pixels > widest->pixels)) widest = &box;
    }
    // With fewer than 256 used bins the boxes end up holding one bin each, and there are fewer
    // boxes than palette entries.
    if (widest == nullptr) break;
    Box upper = Split(*widest, histogram);
    // Adding a box may reallocate the vector and leave `widest` dangling, so it is searched for
    // afresh in each round.
    boxes.push_back(std::move(upper));
  }
  return boxes;
}

// Squared distances reach at most 3 * 255 * 255 = 195075, well within int32_t. Entries from `used`
// on belong to no box and must not attract pixels; ties go to the lower index.
uint8_t Nearest(const Palette& palette, std::size_t used, const Rgb& c) {
  std::size_t best = 0;
  int32_t bestDistance = INT32_MAX;
  for (std::size_t i = 0; i < used; ++i) {
    const int32_t dr = palette[i].r - c.r;
    const int32_t dg = palette[i].g - c.g;
    const int32_t db = palette[i].b - c.b;
    const int32_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

IndexedPicture Reduce(const std::vector<uint32_t>& rgb, IndexedPicture picture) {
  std::vector<uint64_t> histogram(kBins, 0);
  for (uint32_t c : rgb) ++histogram[static_cast<std::size_t>(BinOf(c))];
  const std::vector<Box> boxes = MedianCut(histogram);
  // Mean colour of each box, from the pixels themselves.
  std::vector<int32_t> boxOfBin(kBins, 0);
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    for (int32_t bin : boxes[b].bins)
      boxOfBin[static_cast<std::size_t>(bin)] = static_cast<int32_t>(b);
  }
  std::vector<std::array<uint64_t, 4>> sums(boxes.size(), {0, 0, 0, 0});
  for (uint32_t c : rgb) {
    std::array<uint64_t, 4>& sum =
        sums[static_cast<std::size_t>(boxOfBin[static_cast<std::size_t>(BinOf(c))])];
    sum[0] += static_cast<uint64_t>(Channel(c, 16));
    sum[1] += static_cast<uint64_t>(Channel(c, 8));
    sum[2] += static_cast<uint64_t>(Channel(c, 0));
    ++sum[3];
  }
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    // Adding n / 2 rounds to the nearest value instead of down: a sum of 5 over 2 pixels gives (5
    // + 1) / 2 = 3.
    const uint64_t n = std::max<uint64_t>(1, sums[b][3]);
    picture.palette[b] = {static_cast<uint8_t>((sums[b][0] + n / 2) / n),
                          static_cast<uint8_t>((sums[b][1] + n / 2) / n),
                          static_cast<uint8_t>((sums[b][2] + n / 2) / n)};
  }
  // Each used bin maps to the palette entry nearest its centre.
  std::vector<int16_t> entryOfBin(kBins, -1);
  for (std::size_t p = 0; p < rgb.size(); ++p) {
    int16_t& entry = entryOfBin[static_cast<std::size_t>(BinOf(rgb[p]))];
    // -1 marks a bin not looked up yet, hence the signed 16-bit type beside indexes up to 255. The
    // palette is searched once per used bin, not once per pixel.
    if (entry < 0) {
      const int32_t bin = BinOf(rgb[p]);
      // Setting bit 2 gives the middle of the eight values a bin covers: 16 becomes 132, within
      // 128 to 135.
      const Rgb centre{static_cast<uint8_t>(BinChannel(bin, 0) << 3 | 4),
                       static_cast<uint8_t>(BinChannel(bin, 1) << 3 | 4),
                       static_cast<uint8_t>(BinChannel(bin, 2) << 3 | 4)};
      entry = Nearest(picture.palette, boxes.size(), centre);
    }
    picture.pixels[p] = static_cast<uint8_t>(entry);
  }
  return picture;
}

}  // namespace

IndexedPicture ReduceColours(const std::vector<uint32_t>& rgb, int32_t width, int32_t height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(rgb.size());
  const std::map<uint32_t, uint8_t> few = FewColours(rgb);
  // An empty map means either too many colours or no pixels at all; only the former may go to
  // Reduce.
  if (few.empty() && !rgb.empty()) return Reduce(rgb, std::move(picture));
  for (const auto& [colour, index] : few) picture.palette[index] = ToRgb(colour);
  for (std::size_t p = 0; p < rgb.size(); ++p) picture.pixels[p] = few.at(rgb[p]);
  return picture;
}
