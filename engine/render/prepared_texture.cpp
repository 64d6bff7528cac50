/*
 * Paints a numbered set of pictures in parallel, one background job per picture, and can then pack
 * them into one atlas whose entries are named by index.
 */
#include "engine/render/prepared_texture.h"

#include <algorithm>
#include <string>

#include "engine/core/background.h"

namespace sky {

std::vector<TextureData> PaintEach(int count, const std::function<TextureData(int)>& paint) {
    // A negative count gives an empty list. The vector has its full size before a job starts, so
    // each job writes its own element without a lock.
    std::vector<TextureData> made(static_cast<size_t>(std::max(0, count)));
    std::vector<BackgroundTask> jobs;
    jobs.reserve(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        jobs.push_back(Background::Run([&made, &paint, i] { made[i] = paint(static_cast<int>(i)); }));
    // Every job is waited for before the pictures (which they write) leave this frame.
    for (BackgroundTask& j : jobs) j.Wait();
    return made;
}

TextureAtlas PaintAtlas(int count, int width, const std::function<TextureData(int)>& paint) {
    std::vector<TextureData> cells = PaintEach(count, paint);
    AtlasBuilder builder(width);
    for (size_t i = 0; i < cells.size(); ++i) builder.Add(std::to_string(i), std::move(cells[i]));
    return builder.Build();
}

}  // namespace sky
