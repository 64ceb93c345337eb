// What every FileSystem offers on top of its own operations.
#include "platform/files.h"

#include <cerrno>
#include <random>

int FileSystem::CreateTemporary(const std::string& directory, const std::string& stem, uint32_t permissions,
                                std::string& path)
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    int h = -EEXIST;
    // A name taken by someone else is tried again with other letters; 62^6
    // names make a hundred collisions in a row a sign of something else.
    for (int attempt = 0; attempt < 100 && h == -EEXIST; attempt++) {
        std::string name = directory + stem + ".quillmap-";
        for (int k = 0; k < 6; k++)
            name += Letters[pick(random)];
        h = CreateNew(name, permissions);
        path = name;
    }
    return h;
}
