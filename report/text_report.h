// A run's events turned into its report's French text, as the window program's status
// area shows it and the console prints it: a front end says where the text goes.
#pragma once

#include <string>

#include "sweep.h"

class TTextReport : public TRunReport {
  public:
    // Replaces the report's text.
    virtual void SetText(const std::wstring& text) = 0;
    // Adds `text` at the report's end.
    virtual void Append(const std::wstring& text) = 0;

    // The report becomes LoadFailureText.
    void SignaturesNotLoaded(TRunKind kind) override;
    // The report is emptied.
    void Started() override;
    // "Virus NAME trouvé dans PATH\r" is appended.
    void Hit(const std::wstring& virusName, const std::wstring& path) override;
    // The virus's name of the hit told last.
    const std::wstring& LastVirus() const { return lastVirus_; }
    // The erase's words are appended, one per TErase.
    void Erased(TErase outcome) override;
    // kAutorunRemoved or kAutorunNotRemoved is appended, then HitAddendum, then kHitEnd.
    void StartupValuesRemoved(bool removed) override;
    // The verdict (VerdictText) replaces the report after a detection and after a
    // cleaning that found nothing, and is appended under a cleaning's hits. A folder
    // that could not be listed counts there among the files that could not be examined:
    // the report's texts have no line of their own for it.
    void Finished(TRunKind kind, const TSweepTally& tally) override;

  protected:
    // What a front end adds to a cleaned hit's outcome, before the hit ends: nothing
    // unless it says more than the report's texts (the console names the hit's copy).
    virtual std::wstring HitAddendum() { return {}; }

  private:
    std::wstring lastVirus_;
};
