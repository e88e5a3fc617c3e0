// dial.h -- dialling a card's telephone number through the modem, shared
// by Card File Entry and View Card File.
#pragma once

#include <cstdint>

constexpr int16_t kCardViewMessages = 20015;
constexpr int16_t kDialDialog = 320;
constexpr int16_t kDialMessageDialog = 321;

// Offers the card's telephone numbers in the dial dialog and sends the
// chosen one to the modem; tells why not when the card has no number or
// modem dialling is off in the preferences. Nothing for card 0.
void DialCard(int16_t card);
