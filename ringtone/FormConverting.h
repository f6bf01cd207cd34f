// The conversion form: a modal progress form with a Cancel button, and the worker thread
// that reads the marked piece twice (peak, then gain, mix-down and MP3 encoding).
//
// The worker writes to a temporary file beside the output and puts it in the output's place
// only when the whole piece was converted and written, so Cancel or a failure leaves an
// existing file of that name as it was.
#pragma once

#include "audio/PlayChain.h"
#include "base/Thread.h"
#include "ringtone/ReaderUnits.h"
#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/ControlProgress.h"
#include "skin/Form.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class SimpleProcessor;

class FormConverting : public skinner::Form, public liba::Thread {
public:
    enum Result : int { CANCELLED = 0, FINISHED = 1 };

    FormConverting(skinner::Form* parent, skinner::Properties* properties, const std::u16string& source,
                   const std::u16string& output, int start, int end);
    ~FormConverting() override;

    // Runs the worker under the modal form; FINISHED or CANCELLED. FINISHED alone does not
    // say a file was made: converted() does. A Cancel that comes after the worker put the
    // file in place is too late: the conversion finished.
    virtual int execute();
    // The expected output fits in the free space of the output's folder.
    bool has_free_space();
    // The worker converted the whole piece and the output file now holds it.
    bool converted() const { return m_converted.load(); }

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;
    void on_timer(int timer_id) override;

    const std::u16string& status_text() const { return m_status.text(); }
    int source_bitrate() const { return m_source_bitrate; }
    int target_bitrate() const { return m_target_bitrate; }
    // 64000 for a rich source, else 32000: an MP3 of two or more channels from 128 kbit/s, of one
    // channel above 64 kbit/s; any other format from 44100 Hz and 16 bits.
    static int target_bitrate_for(const std::u16string& format_name, int channels, int source_bitrate,
                                  int sample_rate, int bits_per_sample);

    // The free-space query of has_free_space (null: os::get_free_space); tests put a volume
    // of known size in its place.
    using FreeSpaceQuery = double (*)(const std::u16string& folder);
    static void set_free_space_query(FreeSpaceQuery query);

protected:
    void run() override;
    // One pass over [start, end]; false when the reader stopped moving before the end.
    bool pump();
    // Called on the worker after every chunk of a pass (1 or 2); tests wait here.
    virtual void on_chunk(int pass) { }

private:
    bool convert();

    skinner::ControlMenuMain m_menu;
    skinner::ControlButton m_cancel;
    skinner::ControlProgress m_progress_bar;
    skinner::ControlFrame m_status;
    std::unique_ptr<audio::PlayChain> m_chain;
    // How the chain's positions count; none without a chain.
    std::optional<ReaderUnits> m_units;
    // Position units read at a time.
    int m_chunk { 5000 };
    std::u16string m_source;
    std::u16string m_output;
    int m_start { 0 };
    int m_end { 0 };
    int m_source_bitrate { 32000 };
    int m_target_bitrate { 32000 };
    // Handed from the worker to the form thread, which shows them on its timer.
    std::atomic<double> m_progress { 0.0 };
    std::atomic<int> m_pass { 1 };
    // The gain stage of the running conversion (worker thread only).
    const SimpleProcessor* m_stage { nullptr };
    int m_shown_pass { 1 };
    int m_progress_timer { 0 };
    int m_result { FINISHED };
    std::atomic<bool> m_converted { false };
};
