// picture.h -- pictures: drawing recorded as a Windows metafile, in
// memory or in a temporary file, and played back into the current port.
//
//   OpenPicture / OpenPictureFile -> draw (the picture's port is current)
//   -> ClosePicture -> DrawPicture ... -> KillPicture
//
// One picture is recorded at a time. Reports record their pages this way
// and the printer plays them back band by band. Bitmaps drawn into a
// picture are recorded with their pixels (as DIBs), so a played picture
// never depends on a bitmap that has since been deleted.
//
// Temporary picture files ("0.TMP", "1.TMP", ...: the counter in upper-case
// hexadecimal) live in the process's private temporary folder, not the
// current directory. The counter counts on and wraps after FFFE; a number
// whose file a live picture holds is passed over, so no two pictures ever
// share a file. KillPicture removes a picture's file, and any file still
// there is removed when the program exits.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

// A Handle of this record.
struct PictureRecord {
    int32_t size;       // mtSize + mtHeaderSize of the metafile's header, set by ClosePicture
    RECT frame;         // the rectangle given when recording started
    int16_t fileNumber; // its temporary file's number (0 to FFFE as 16 bits); -1 in memory
    HANDLE metafile;    // the recording DC while open, the HMETAFILE after
};
typedef Handle Picture;

extern Picture OpenPictureHandle;   // the picture being recorded; 0 when none
extern int16_t PictureFileCounter;  // the next temporary file's number to try, as 16 bits
extern HANDLE PictureSavedPort;     // the port current when recording started

// A picture recorded into a memory metafile (OpenPicture) or a temporary
// disk metafile (OpenPictureFile). The recording DC's port becomes current
// with no font (id, size and style 0: the recorder sets its own text
// attributes before drawing text), its pen selected and a transparent
// background. 0 while another picture is open.
Picture OpenPicture(const RECT* frame);
// Also 0 when every file number is held by a live picture.
Picture OpenPictureFile(const RECT* frame);
// Ends the open picture: its pen deselected, the recording port disposed,
// the metafile closed and its size read; the saved port becomes current.
void ClosePicture();
// Plays the picture into the current port with its origin at rect's
// top-left, at its recorded size.
void DrawPicture(Picture picture, const RECT* rect);
// Deletes the metafile, its temporary file, and the record.
void KillPicture(Picture picture);
