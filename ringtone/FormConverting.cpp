#include "ringtone/FormConverting.h"

#include "audio/EncoderMP3.h"
#include "audio/FileReader.h"
#include "audio/FileWriterMP3.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "platform/core/files.h"
#include "ringtone/SimpleProcessor.h"
#include "skin/Properties.h"

#include <algorithm>
#include <cstdint>

namespace {

// Read per chunk: at most this many position units and this much sound, so that
// Cancel is seen quickly whatever a unit holds (a block can be tens of ms).
constexpr int chunk_units = 5000;
constexpr double chunk_seconds = 1.0;
constexpr double progress_period = 0.1;

std::atomic<FormConverting::FreeSpaceQuery> free_space_query { nullptr };

}

void FormConverting::set_free_space_query(FreeSpaceQuery query) { free_space_query.store(query); }

FormConverting::FormConverting(skinner::Form* parent, skinner::Properties* properties, const std::u16string& source,
                               const std::u16string& output, int start, int end)
    : skinner::Form(parent, properties, u"FormConverting", nullptr)
    , m_menu(this, u"MenuMain", skinner::Control::NORMAL)
    , m_cancel(this, u"btnCancel")
    , m_progress_bar(this, u"pbConverting", skinner::Control::NORMAL)
    , m_status(this, u"frmConverting")
    , m_chain(audio::PlayChain::create(source))
    , m_source(source)
    , m_output(output)
    , m_start(start)
    , m_end(end)
{
    m_status.set_text(properties->translate(u"Converting1"));
    if (!m_chain || !m_chain->get_reader())
        return;
    audio::FileReader* reader = m_chain->get_reader();
    m_units.emplace(*m_chain);
    if (m_units->units_per_second() > 0)
        m_chunk = std::max(1, std::min(chunk_units, m_units->of_seconds(chunk_seconds)));
    m_source_bitrate = reader->get_bitrate();
    m_target_bitrate = target_bitrate_for(m_chain->get_format_name(), reader->get_channels(), m_source_bitrate,
                                          reader->get_sample_rate(), reader->get_bits_per_sample());
}

int FormConverting::target_bitrate_for(const std::u16string& format_name, int channels, int source_bitrate,
                                       int sample_rate, int bits_per_sample)
{
    bool high = false;
    if (format_name == u"mp3")
        high = (channels >= 2 && source_bitrate >= 128000) || (channels == 1 && source_bitrate > 64000);
    else
        high = sample_rate >= 44100 && bits_per_sample >= 16;
    return high ? 64000 : 32000;
}

FormConverting::~FormConverting()
{
    request_stop();
    join();
    stop_timer(m_progress_timer);
    m_chain.reset();
}

int FormConverting::execute()
{
    // The timer belongs to the form thread: started here, before the worker and the modal run.
    m_progress_timer = start_timer(progress_period);
    if (start())
        set_priority(-1);
    do_modal();
    stop_timer(m_progress_timer);
    m_progress_timer = 0;
    return m_result;
}

bool FormConverting::has_free_space()
{
    const int64_t units = int64_t(m_end) - m_start;
    double seconds = 0.0;
    if (m_units) {
        // A reader that cannot tell how long its units last cannot be given a size.
        if (m_units->units_per_second() <= 0)
            return false;
        seconds = m_units->seconds(units);
    } else {
        // Without a chain: as bytes at the default bit rate.
        seconds = double(units) * 8.0 / m_source_bitrate;
    }
    const double expected = seconds * m_target_bitrate / 8.0;
    const std::u16string folder = os::get_folder(m_output);
    const FreeSpaceQuery query = free_space_query.load();
    const double free = query ? query(folder) : os::get_free_space(folder);
    return free > expected;
}

void FormConverting::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (sender != &m_cancel)
        return;
    // The worker sees the request after its current chunk, drops its temporary file and ends.
    request_stop();
    join();
    // Decided once the worker is done: one that had already put its file in place finished,
    // and any other never replaced the old file.
    m_result = m_converted.load() ? FINISHED : CANCELLED;
    close();
}

void FormConverting::on_timer(int timer_id)
{
    skinner::Form::on_timer(timer_id);
    if (timer_id != 0 && timer_id == m_progress_timer) {
        const int pass = m_pass.load();
        if (pass != m_shown_pass) {
            m_shown_pass = pass;
            m_status.set_text(properties()->translate(u"Converting2"));
        }
        m_progress_bar.set_value(m_progress.load());
    }
    if (!is_running())
        close();
}

void FormConverting::run() { m_converted.store(convert()); }

bool FormConverting::convert()
{
    if (!m_chain || os::same_path(m_source, m_output))
        return false;
    audio::FileReader* reader = m_chain->get_reader();
    audio::Provider<audio::PCMData>* pcm = m_chain->get_pcm_provider();
    if (!reader || !pcm || !(m_start < m_end))
        return false;

    SimpleProcessor processor;
    m_stage = &processor;
    reader->seek(m_start);
    // Nothing after the processor yet: the first pass only measures the peak.
    pcm->connect(&processor);
    if (!pump() || stop_requested()) {
        pcm->connect(nullptr);
        m_stage = nullptr;
        return false;
    }
    processor.set_gain_from_peak();

    m_progress.store(0.0);
    m_pass.store(2);
    reader->seek(m_start);
    bool ok = false;
    {
        audio::EncoderMP3 encoder(m_target_bitrate);
        // The writer gives the file its name only when it closes: a cancel or a failure
        // leaves a file of that name as it was.
        audio::FileWriterMP3 writer(m_output, false);
        processor.connect(&encoder);
        encoder.connect(&writer);
        ok = pump() && !stop_requested();
        if (ok)
            ok = encoder.flush() >= 0 && writer.get_size() > 0 && writer.is_ok();
        // Every link is undone before its ends go.
        pcm->connect(nullptr);
        processor.connect(nullptr);
        encoder.connect(nullptr);
        // A stop that came while the end was written still keeps the old file.
        ok = ok && !stop_requested();
        if (ok)
            ok = writer.close();
        else
            writer.discard();
    }
    m_stage = nullptr;
    return ok;
}

bool FormConverting::pump()
{
    audio::FileReader* reader = m_chain->get_reader();
    const int pass = m_pass.load();
    while (!stop_requested()) {
        if (reader->is_end())
            return true;
        const int position = reader->get_position();
        if (!(position < m_end && m_start < m_end))
            return true;
        m_progress.store(double(position - m_start) / (double(m_end) - double(m_start)));
        const int units = int(std::min<int64_t>(int64_t(m_end) - position, m_chunk));
        const long long blocks = m_stage ? m_stage->blocks_seen : 0;
        reader->push(units);
        on_chunk(pass);
        // A damaged file can leave the reader where it was and deliver nothing: the rest of
        // the piece is out of reach. (A decoder may serve a push from samples it already
        // holds without moving the reader; that is progress.)
        const bool delivered = m_stage && m_stage->blocks_seen != blocks;
        if (reader->get_position() == position && !reader->is_end() && !delivered)
            return false;
    }
    return true;
}
