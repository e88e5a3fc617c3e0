// comm.h -- USER communications calls over Linux serial devices.
//
// COMn (n = 1-9) is the device named by the entry "COMn=" of section
// [ports] of WIN.INI when that entry is an absolute path, for example
//
//   [ports]
//   COM1=/dev/ttyUSB0
//
// and /dev/ttyS(n-1) otherwise. (Windows keeps "COM1:=9600,n,8,1" entries,
// with the colon, in the same section; those are a different key and are
// not read.) The device is driven raw with termios and never blocks the
// program: reads answer what has arrived, writes hand the bytes to the
// device's own buffer, which stands for the transmit queue.
//
// Comm ids are handles of the stand-in's shared handle space (1-65535), so
// 0 is never an id and a stale id is refused rather than taken for another
// port. That is also why DCB.Id is 16 bits wide here, where Windows has a
// byte.
//
// Reproduced: OpenComm's negative IE_ results; BuildCommDCB of the MODE
// forms "COM1:9600,n,8,1[,p]" (the baud rate also by its first two
// digits, omitted fields taking MODE's defaults: even parity, 7 data bits,
// 1 stop bit, 2 at 110 baud) and "COM1: baud=9600 parity=n data=8 stop=1"
// with xon, octs, odsr, dtr and rts, flow control off unless named;
// SetCommState of baud rate, byte size, parity, stop bits, parity
// checking, XON/XOFF (with the DCB's characters) and RTS/CTS flow control;
// WriteComm and ReadComm answering the count moved, negated on error;
// FlushComm of the transmit (0) or receive (1) queue; GetCommError's CE_
// word, cleared by reading it, with the queue counts in COMSTAT; CloseComm
// sending what is still queued (for at most two seconds) before closing.
//
// Left out: LPTn (OpenComm answers IE_BADID), the CBR_ baud-rate indexes
// (BaudRate is the rate itself, 110 to 57,600), the queue sizes (accepted,
// not enforced: the device's buffer is the queue), DSR and RLSD timeouts,
// events (SetCommEventMask and the rest) and TransmitCommChar.
//
// A failure injected by a test (ShouldFailCall with the function's name)
// answers as the device would: IE_HARDWARE from OpenComm, -1 from
// BuildCommDCB, IE_DEFAULT from SetCommState, -1 from WriteComm and
// ReadComm (nothing moved), IE_DEFAULT from FlushComm and CloseComm
// (which then leaves the port open).
#pragma once

#include "win16/types.h"

#define IE_BADID (-1)      // no such device, or not an open comm id
#define IE_OPEN (-2)       // the device is already open
#define IE_NOPEN (-3)      // the device is not open
#define IE_MEMORY (-4)     // no room for the port's state
#define IE_DEFAULT (-5)    // the settings are in error, or the call failed
#define IE_HARDWARE (-10)  // the device is missing or cannot be used
#define IE_BYTESIZE (-11)  // byte size other than 5-8
#define IE_BAUDRATE (-12)  // baud rate not supported

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4

#define ONESTOPBIT 0
#define ONE5STOPBITS 1  // sent as 2 stop bits
#define TWOSTOPBITS 2

// GetCommError bits
#define CE_RXOVER 0x0001
#define CE_OVERRUN 0x0002
#define CE_RXPARITY 0x0004
#define CE_FRAME 0x0008
#define CE_BREAK 0x0010
#define CE_CTSTO 0x0020
#define CE_DSRTO 0x0040
#define CE_RLSDTO 0x0080
#define CE_TXFULL 0x0100  // the device's buffer was full: not all was written
#define CE_PTO 0x0200
#define CE_IOE 0x0400     // the device reported an I/O error
#define CE_DNS 0x0800
#define CE_OOP 0x1000
#define CE_MODE 0x8000    // the id is not an open comm id

struct DCB {
    WORD Id;  // the comm id (a byte on Windows; see above)
    UINT BaudRate;
    BYTE ByteSize;  // 5-8
    BYTE Parity;    // NOPARITY ... SPACEPARITY
    BYTE StopBits;  // ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS
    UINT RlsTimeout;
    UINT CtsTimeout;
    UINT DsrTimeout;
    UINT fBinary : 1;
    UINT fRtsDisable : 1;
    UINT fParity : 1;  // check the parity of received bytes
    UINT fOutxCtsFlow : 1;
    UINT fOutxDsrFlow : 1;
    UINT fDummy : 2;
    UINT fDtrDisable : 1;
    UINT fOutX : 1;  // XON/XOFF on output
    UINT fInX : 1;   // XON/XOFF on input
    UINT fPeChar : 1;
    UINT fNull : 1;
    UINT fChEvt : 1;
    UINT fDtrflow : 1;
    UINT fRtsflow : 1;
    UINT fDummy2 : 1;
    char XonChar;
    char XoffChar;
    UINT XonLim;
    UINT XoffLim;
    char PeChar;
    char EofChar;
    char EvtChar;
    UINT TxDelay;
};
typedef DCB* LPDCB;

struct COMSTAT {
    BYTE status;
    UINT cbInQue;   // bytes received and not yet read
    UINT cbOutQue;  // bytes written and not yet sent
};
typedef COMSTAT* LPCOMSTAT;

// The comm id (positive), or a negative IE_ value.
int OpenComm(LPCSTR device, UINT inQueueSize, UINT outQueueSize);
int CloseComm(int id);  // 0, or negative
// 0 when the text was understood, -1 otherwise (the DCB is then unchanged).
int BuildCommDCB(LPCSTR definition, DCB* dcb);
int SetCommState(const DCB* dcb);  // dcb->Id names the port; 0 or negative
int GetCommState(int id, DCB* dcb);
int WriteComm(int id, const void* buffer, int count);
int ReadComm(int id, void* buffer, int count);
int FlushComm(int id, int queue);  // 0 transmit, 1 receive
int GetCommError(int id, COMSTAT* status);
