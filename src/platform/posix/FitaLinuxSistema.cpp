// As chamadas do sistema do backend de fita do Linux (a costura de FitaLinux.h).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/FitaLinux.h"

namespace plataforma {

namespace {

class ChamadasDoSistema : public ChamadasDeFitaLinux {
  public:
    int Abre(const std::string& caminho, int flags, int& fd) override {
        fd = ::open(caminho.c_str(), flags | O_CLOEXEC);
        return fd < 0 ? errno : 0;
    }
    int Fecha(int fd) override { return ::close(fd) < 0 ? errno : 0; }
    int Operacao(int fd, const mtop& operacao) override {
        mtop copia = operacao;
        return ::ioctl(fd, MTIOCTOP, &copia) < 0 ? errno : 0;
    }
    int LeEstado(int fd, mtget& estado) override {
        return ::ioctl(fd, MTIOCGET, &estado) < 0 ? errno : 0;
    }
    int LePosicao(int fd, mtpos& posicao) override {
        return ::ioctl(fd, MTIOCPOS, &posicao) < 0 ? errno : 0;
    }
    int Le(int fd, void* destino, size_t n, size_t& lidos) override {
        const ssize_t r = ::read(fd, destino, n);
        lidos = r > 0 ? static_cast<size_t>(r) : 0;
        return r < 0 ? errno : 0;
    }
    int Grava(int fd, const void* origem, size_t n, size_t& gravados) override {
        const ssize_t r = ::write(fd, origem, n);
        gravados = r > 0 ? static_cast<size_t>(r) : 0;
        return r < 0 ? errno : 0;
    }
};

}  // namespace

std::shared_ptr<ChamadasDeFitaLinux> ChamadasDoSistemaParaFita() {
    static auto chamadas = std::make_shared<ChamadasDoSistema>();
    return chamadas;
}

}  // namespace plataforma
