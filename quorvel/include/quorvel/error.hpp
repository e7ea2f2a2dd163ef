#pragma once
// Why starting a tap failed. A plain value; may be used from any thread.

#include <cstdint>
#include <string>
#include <system_error>

namespace quorvel {

class Error {
  public:
    enum class Kind : std::uint8_t {
        // The macOS Input Monitoring access is not granted.
        InputMonitoringDenied,
        // The input devices may not be read (a platform without Input Monitoring). Callers treat it
        // like InputMonitoringDenied.
        DeviceAccessDenied,
        // The platform failed; `message()` says how.
        Platform,
        // An input-output error; `io_error()` holds it.
        Io,
    };

    [[nodiscard]] static Error input_monitoring_denied();
    [[nodiscard]] static Error device_access_denied();
    [[nodiscard]] static Error platform(std::string message);
    [[nodiscard]] static Error io(std::error_code code);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // English, for logs and tests, never for the user: the Platform text as given, the description
    // of the input-output error, or a fixed sentence for the two denials.
    [[nodiscard]] const std::string &message() const { return m_message; }
    // Empty unless the kind is Io.
    [[nodiscard]] std::error_code io_error() const { return m_io; }

  private:
    Error(Kind kind, std::string message, std::error_code io);

    Kind m_kind;
    std::string m_message;
    std::error_code m_io;
};

} // namespace quorvel
