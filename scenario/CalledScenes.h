#pragma once

#include <string>

namespace Scenes {

// What the script's scene-calling tags prepare on the scenes they open over
// the scenario. A scene registered under the tag's scene name implements the
// interface of its kind; a scene of another class is not opened (nothing
// would bring the scenario back from it).

// "MovieScene": the movie to play, and the scene that follows it (none:
// back to the caller).
class IMovieScreen {
public:
    virtual ~IMovieScreen() = default;
    virtual void SetMovieName(const std::string& name) = 0;
    virtual void SetNextSceneName(const std::string& name) = 0;
};

// "MessageBoardScene": the picture below the interface folder and the sound
// played with it (may be empty), set before it becomes current.
class IMessageBoardScreen {
public:
    virtual ~IMessageBoardScreen() = default;
    virtual void Open(const std::string& soundName, const std::string& imageName) = 0;
};

// "EndingScene": the staff roll, which needs nothing from its caller.
class IEndingScreen {
public:
    virtual ~IEndingScreen() = default;
};

} // namespace Scenes
