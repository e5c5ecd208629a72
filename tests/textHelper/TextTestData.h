#pragma once

// Six one-line paragraphs; a frame 60 wide and 24 high shows two of them.
inline constexpr const char* kSixParagraphs = "p0\rp1\rp2\rp3\rp4\rp5";
