#include "kernel/MacOSIDGenerator.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <exception>

std::string MacOSIDGenerator::generateID()
{
    try
    {
        // Seeded once per thread from the system's entropy: asking the system
        // for every identifier made opening a large document a fifth slower.
        thread_local boost::uuids::random_generator_mt19937 generator;
        std::string text = boost::uuids::to_string(generator());
        // The text is hexadecimal digits and hyphens: no locale is involved.
        for (char& c : text)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

ITLIDGenerator* getIDGenerator()
{
    static MacOSIDGenerator generator;
    return &generator;
}
