/*
 * Fills the table of entry points with the functions linked into the same binary and hands out a
 * reference to it.
 */
#include "preview/media_module.h"

#include "preview/ffmpeg_handles.h"

namespace {

std::unique_ptr<VideoWriter> NewVideoFile() { return std::make_unique<VideoFile>(); }

constexpr MediaFunctions kLinked{kMediaFunctionsVersion, HasVideoEncoders, ReadSoundFile,
                                 NewVideoFile, SilenceFfmpegMessages};

}  // namespace

const MediaFunctions& LinkedMediaFunctions() { return kLinked; }
