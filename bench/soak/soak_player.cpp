// A stand-in for the player in the soak run. Like the real one it stays running until it is
// told to end (SIGTERM), also when its input fails or ends. It reads the HTTP stream named on
// its command line, either as the address itself or as the first address of a playlist file;
// with a ":sout=...dst=\"FILE\"..." option it writes what it reads to FILE in whole 188-byte
// transport stream packets, as a recording player does, so the recording can be checked.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

void onTerminate(int)
{
    g_stop = 1;
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string base64(const std::string &in)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v =
            (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += {table[v >> 18 & 63], table[v >> 12 & 63], table[v >> 6 & 63], table[v & 63]};
    }
    if (i + 1 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16;
        out += {table[v >> 18 & 63], table[v >> 12 & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += {table[v >> 18 & 63], table[v >> 12 & 63], table[v >> 6 & 63], '='};
    }
    return out;
}

// The input: an http:// address, or a playlist file whose first address is used.
std::string inputAddress(const std::string &argument)
{
    if (argument.rfind("http://", 0) == 0)
        return argument;
    std::ifstream playlist(argument);
    std::string line;
    while (std::getline(playlist, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("http://", 0) == 0)
            return line;
    }
    return {};
}

// FILE of dst="FILE" in a ":sout=" option, with the option syntax's escapes undone.
std::string recordFile(const std::string &sout)
{
    const size_t start = sout.find("dst=\"");
    if (start == std::string::npos)
        return {};
    std::string file;
    for (size_t i = start + 5; i < sout.size(); ++i) {
        if (sout[i] == '\\' && i + 1 < sout.size())
            file += sout[++i];
        else if (sout[i] == '"')
            return file;
        else
            file += sout[i];
    }
    return {};
}

// Connects and sends the request; the socket, or -1.
int openStream(const std::string &address)
{
    std::string rest = address.substr(7);
    const size_t slash = rest.find('/');
    const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string authority = rest.substr(0, slash);
    std::string credentials;
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(':');
        credentials =
            percentDecoded(userInfo.substr(0, colon)) + ':' +
            (colon == std::string::npos ? "" : percentDecoded(userInfo.substr(colon + 1)));
        authority = authority.substr(at + 1);
    }
    const size_t colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : authority.substr(colon + 1);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!connected) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + authority + "\r\n";
    if (!credentials.empty())
        request += "Authorization: Basic " + base64(credentials) + "\r\n";
    request += "\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads the answer until its end or SIGTERM; the body goes to `file` (when named) in whole
// packets. The file is made when the first packet arrives, as a player's recording is.
void readStream(int fd, const std::string &file)
{
    int out = -1;
    std::vector<char> pending;
    bool inBody = false;
    char buffer[16384];
    while (!g_stop) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.insert(pending.end(), buffer, buffer + n);
        if (!inBody) {
            const std::string head(pending.begin(), pending.end());
            const size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            if (head.compare(0, 12, "HTTP/1.0 200") != 0 &&
                head.compare(0, 12, "HTTP/1.1 200") != 0)
                break;
            pending.erase(pending.begin(), pending.begin() + ptrdiff_t(end + 4));
            inBody = true;
        }
        // Whole packets only, starting at a sync byte.
        size_t start = 0;
        while (start < pending.size() && pending[start] != 0x47)
            ++start;
        const size_t whole = (pending.size() - start) / 188 * 188;
        if (!file.empty() && whole > 0 && out < 0)
            out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0 && whole > 0 && write(out, pending.data() + start, whole) != ssize_t(whole))
            break;
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(start + whole));
    }
    if (out >= 0)
        close(out);
}

} // namespace

int main(int argc, char *argv[])
{
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigaction(SIGTERM, &action, nullptr); // no SA_RESTART: a waiting read returns at once

    std::string address, file;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(":sout=", 0) == 0)
            file = recordFile(argument);
        else if (argument.rfind("-", 0) != 0 && argument.rfind(":", 0) != 0 && address.empty())
            address = inputAddress(argument);
    }
    if (!address.empty()) {
        const int fd = openStream(address);
        if (fd >= 0) {
            readStream(fd, file);
            close(fd);
        }
    }
    // A player stays open after its input failed or ended, until it is told to end.
    while (!g_stop)
        pause();
    return 0;
}
