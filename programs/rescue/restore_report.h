#pragma once
// What `scourwell-rescue --restaurer` prints: one French line for the file and one for
// each start-up value, restored or not and why, then what becomes of the copy; every
// name through the report's printer (report_text.h), so that none can make a line.

#include "quarantine_record.h"
#include "volume_put_back.h"
#include "volume_quarantine.h"

#include <string>
#include <string_view>

// "Fichier remis en place : C:\...\x.exe (/mnt/.../x.exe)", or "Fichier non remis en
// place : C:\...\x.exe : why".
std::string FileBackLine(const TQuarantineRecord& record, const TPutBack& put);

// A removed value of the record as its lines name it: the key as Windows shows it in
// the view it goes back to, its name and its data as text (up to its first NUL).
struct TValueShown {
    std::string key;  // "HKLM\SOFTWARE\...\Run"
    std::string name;
    std::string data;
};
TValueShown ValueShownOf(const TRemovedValue& value, std::string key);
// "Clé autorun registry remise dans KEY : NAME = DATA".
std::string ValueBackLine(const TValueShown& value);
// "Clé autorun registry non remise dans KEY : NAME = DATA (why)".
std::string ValueNotBackLine(const TValueShown& value, std::string_view why);

// Why a copy cannot be given back at all, for the line that ends the run.
std::string QuarantineUnopenedWords(TQuarantineFault fault);
std::string KeptFaultWords(const std::string& fileName, TKeptFault fault);

// What becomes of the copy once the file and its values are back, or not all of them.
std::string CopyRemovedLine(const std::string& id);
std::string CopyStaysLine(const std::string& id);
