// Busca de diretório como FindFirstFile/FindNextFile, sobre readdir e lstat.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/Arquivos.h"
#include "platform/ArquivosComum.h"
#include "platform/CodigosErro.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {

bool TemCuringa(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Tempo de criação quando o sistema de arquivos o tem; senão o de gravação.
FileTime Criacao(const posix::Item& item, FileTime gravacao) {
    struct statx sx {};
    if (statx(item.dir, item.nome, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts {};
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        return posix::FileTimeDe(ts);
    }
    return gravacao;
}

uint32_t Preenche(const posix::Item& item, const WideString& nome, DadosDeBusca& d) {
    struct stat st {};
    if (fstatat(item.dir, item.nome, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return posix::ErroDoItem(item, errno);
    }
    d.nome = nome;
    d.atributos = posix::AtributosDe(item, st);
    d.tamanho = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    d.gravacao = posix::FileTimeDe(st.st_mtim);
    d.acesso = posix::FileTimeDe(st.st_atim);
    d.criacao = Criacao(item, d.gravacao);
    return erro::kSucesso;
}

std::string Junta(const std::string& pasta, const std::string& nome) {
    return pasta == "/" ? "/" + nome : pasta + "/" + nome;
}

// A pasta da busca aberta para a listagem: fora do confinamento pelo caminho;
// confinada, a pasta-mãe do lugar, já aberta sem seguir links.
int AbrePasta(const posix::Lugar& lugar, const std::string& pasta) {
    constexpr int kListagem = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    return lugar.Confinado() ? openat(lugar.Dir(), ".", kListagem) : open(pasta.c_str(), kListagem);
}

}  // namespace

uint32_t Busca::Inicia(const WideString& padrao, DadosDeBusca& dados) {
    pItens.clear();
    pIndice = 0;
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(padrao)) {
        return r;
    }
    const std::string& nativo = lugar.Nativo();
    size_t barra = nativo.find_last_of('/');
    std::string pasta = barra == 0 ? "/" : nativo.substr(0, barra);
    std::string mascara = nativo.substr(barra + 1);
    if (!TemCuringa(mascara)) {
        DadosDeBusca d;
        if (uint32_t r = Preenche(lugar.ComoItem(), texto::DeUtf8(mascara), d)) {
            return r;
        }
        pItens.push_back(std::move(d));
    } else {
        const int fd = AbrePasta(lugar, pasta);
        std::unique_ptr<DIR, int (*)(DIR*)> dir(fd < 0 ? nullptr : fdopendir(fd), closedir);
        if (!dir) {
            int e = errno;
            if (fd >= 0) {
                close(fd);
            }
            return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
        }
        const WideString mascaraLarga = texto::DeUtf8(mascara);
        std::string caminho;
        while (struct dirent* ent = readdir(dir.get())) {
            WideString nome = texto::DeUtf8(ent->d_name);
            if (!NomeCombinaComMascara(nome, mascaraLarga)) {
                continue;
            }
            if (!lugar.Confinado()) {
                caminho = Junta(pasta, ent->d_name);
            }
            const posix::Item item = lugar.Confinado()
                                         ? posix::Item{dirfd(dir.get()), ent->d_name, true}
                                         : posix::Item{AT_FDCWD, caminho.c_str(), false};
            DadosDeBusca d;
            if (Preenche(item, nome, d) == erro::kSucesso) {
                pItens.push_back(std::move(d));
            }
        }
        OrdenaItensDaBusca(pItens);
    }
    if (pItens.empty()) {
        return erro::kArquivoNaoEncontrado;
    }
    dados = pItens[0];
    pIndice = 1;
    return erro::kSucesso;
}

}  // namespace plataforma
