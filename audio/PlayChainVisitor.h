// One operation per reader type, for code that needs the chain's reader as what it is.
#pragma once

namespace audio {

class DecoderMPC;
class DecoderVorbis;
class FileReaderWAVGSM;
class FileReaderWAVADPCM;
class FileReaderWAVPCM;
class FileReaderMP3;

class PlayChainVisitor {
public:
    virtual ~PlayChainVisitor() = default;
    virtual void visit(DecoderMPC& reader) = 0;
    virtual void visit(DecoderVorbis& reader) = 0;
    virtual void visit(FileReaderWAVGSM& reader) = 0;
    virtual void visit(FileReaderWAVADPCM& reader) = 0;
    virtual void visit(FileReaderWAVPCM& reader) = 0;
    virtual void visit(FileReaderMP3& reader) = 0;
};

}
