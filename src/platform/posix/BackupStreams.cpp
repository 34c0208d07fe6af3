// Gravação de backup emulada no POSIX: o que cada registro vira (ver
// BackupStreams.h); o percurso dos registros é o comum, de BackupStreams.cpp.
#include "platform/BackupStreams.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

// O POSIX não tem chamada do sistema para guardar.
class ChamadaDeBackupDoSistema {};

void LiberaChamadaDeBackup::operator()(ChamadaDeBackupDoSistema* chamada) const {
    delete chamada;
}

uint32_t ContextoBackupWrite::GravaNoSistema(const uint8_t* p, uint32_t n, uint32_t& consumidos) {
    return Consome(p, n, consumidos);  // a emulação aplica cada registro
}

// Grava tudo em posicao; 0 ou o código Windows do erro.
uint32_t ContextoBackupWrite::GravaDados(const uint8_t* p, uint32_t n, uint64_t posicao) {
    const int fd = posix::Fd(pIdentificador);
    size_t falta = n;
    while (falta > 0) {
        ssize_t r = pwrite(fd, p, falta, static_cast<off_t>(posicao));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return r < 0 ? posix::ErroDoErrno(errno) : erro::kDiscoCheio2;
        }
        p += r;
        falta -= static_cast<size_t>(r);
        posicao += static_cast<uint64_t>(r);
    }
    return erro::kSucesso;
}

uint32_t ContextoBackupWrite::EstendeAte(uint64_t tamanho) {
    const int fd = posix::Fd(pIdentificador);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return posix::ErroDoErrno(errno);
    }
    if (static_cast<uint64_t>(st.st_size) < tamanho &&
        ftruncate(fd, static_cast<off_t>(tamanho)) != 0) {
        return posix::ErroDoErrno(errno);
    }
    return erro::kSucesso;
}

// Qualquer recusa (sem espaço, valor grande demais, sistema de arquivos sem
// atributos estendidos do usuário) responde false: quem chama põe o fluxo em
// outro lugar ou o conta como perdido.
bool ContextoBackupWrite::GravaAtributo() {
    if (falhas::ConfereVigiado(falhas::Chamada::AtributoEstendido, pVigiado) != 0) {
        return false;
    }
    return fsetxattr(posix::Fd(pIdentificador), pNomeXattr.c_str(), pAcumulado.data(),
                     pAcumulado.size(), 0) == 0;
}

bool ContextoBackupWrite::FluxosEmArquivosNoSistema() const {
    return true;
}

bool ContextoBackupWrite::OcupadoNoDisco(uint64_t& bytes) const {
    struct stat st {};
    if (fstat(posix::Fd(pIdentificador), &st) != 0) {
        return false;
    }
    bytes = static_cast<uint64_t>(st.st_blocks) * 512;
    if (posix::ArquivosSemBuracos::Ligado()) {
        bytes = std::max<uint64_t>(bytes, static_cast<uint64_t>(st.st_size));  // como no FAT
    }
    return true;
}

}  // namespace plataforma
