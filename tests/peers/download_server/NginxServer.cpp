#include "NginxServer.h"

#include <Poco/File.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/TemporaryFile.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace SorvaneTest {

std::string NginxServer::executable()
{
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"})
        if (::access(path, X_OK) == 0)
            return path;
    return {};
}

NginxServer::NginxServer(const std::string& address, std::uint16_t port, const std::string& root)
    : _address(address), _port(port), _folder(Poco::TemporaryFile::tempName())
{
    const std::string nginx = executable();
    if (nginx.empty())
        throw std::runtime_error("nginx is not installed");
    Poco::File(_folder).createDirectories();
    const std::string conf = _folder + "/nginx.conf";
    {
        std::ofstream out(conf);
        out << "worker_processes 1;\n"
            << "error_log " << _folder << "/error.log warn;\n"
            << "pid " << _folder << "/nginx.pid;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n"
            << "  access_log off;\n"
            << "  client_body_temp_path " << _folder << "/body;\n"
            << "  proxy_temp_path " << _folder << "/proxy;\n"
            << "  fastcgi_temp_path " << _folder << "/fastcgi;\n"
            << "  uwsgi_temp_path " << _folder << "/uwsgi;\n"
            << "  scgi_temp_path " << _folder << "/scgi;\n"
            << "  default_type application/octet-stream;\n"
            << "  sendfile on;\n"
            << "  server {\n"
            << "    listen " << address << ":" << port << ";\n"
            << "    root " << root << ";\n"
            << "  }\n"
            << "}\n";
    }
    Poco::Process::Args args{"-p", _folder, "-c", conf, "-g", "daemon off;"};
    _process = std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(nginx, args));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        try {
            Poco::Net::StreamSocket probe(Poco::Net::SocketAddress(address, port));
            return;
        } catch (const Poco::Exception&) {
        }
        if (std::chrono::steady_clock::now() > deadline || !Poco::Process::isRunning(*_process)) {
            std::ifstream log(_folder + "/error.log");
            const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            if (Poco::Process::isRunning(*_process))
                Poco::Process::kill(*_process);
            _process->wait();
            throw std::runtime_error("nginx did not start: " + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

NginxServer::~NginxServer()
{
    // SIGINT: nginx's fast shut-down, which ends its worker too.
    Poco::Process::requestTermination(_process->id());
    _process->wait();
    try {
        Poco::File(_folder).remove(true);
    } catch (const Poco::Exception&) {
    }
}

std::string NginxServer::url(const std::string& path) const
{
    return "http://" + _address + ":" + std::to_string(_port) + path;
}

} // namespace SorvaneTest
