// dialler.h -- dialling a telephone number through a modem on a serial port.
//
// The port is the one named by key "Port" of section "MORVNTX" in
// MORVNTX.INI (default "COM1"), opened at 300 baud, no parity, 8 data bits
// and 1 stop bit on the first command and closed by HangUpModem. The dial
// and hang-up commands are items 4 and 5 of 'STR#' 20073; every command is
// followed by one carriage return.
//
// A number reaches the modem only as dial characters (digits, space and
// , W P T # * - ( )): anything else in the text of a card, such as a
// carriage return or ";" that would start a command of its own, is
// dropped before it is sent.
//
// Failures: the first failing step (building the settings, opening the
// port, setting its state, writing) shows one alert, 'STR#' 20073 item 1
// with the step's result and its description, and marks the port failed
// for the rest of the session: every later command only shows item 3, and
// the port is not tried again until the program is restarted.
#pragma once

#include <cstdint>

#include "win16/comm/comm.h"

struct ModemPortState {
    bool isOpen;     // OpenModemPort has run since the last hang-up (also when it failed)
    bool hasFailed;  // a step failed; never cleared
    int id;          // the comm id, 0 when the port could not be opened
    DCB dcb;
};
extern ModemPortState ModemPort;

constexpr int16_t kDiallerStrings = 20073;

void OpenModemPort();
// Opens the port when needed and writes text and a carriage return; an
// empty text is not sent at all.
void SendModemCommand(const char* text);
// The dial command followed directly by the dial characters of number.
void DialNumber(const char* number);
// The hang-up command; then what the modem answered is dropped and the
// port is closed once the command has gone out.
void HangUpModem();
// When result is nonzero: the communication-error alert with ^0 = result
// and ^1 = item textIndex of 'STR#' 20073, and the port is marked failed.
void ReportCommError(int result, int16_t textIndex);
