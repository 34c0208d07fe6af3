// Busca de diretório como FindFirstFile/FindNextFile, sobre readdir e lstat.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/Arquivos.h"
#include "platform/ArquivosComum.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

namespace {

bool TemCuringa(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Tempo de criação quando o sistema de arquivos o tem; senão o de gravação.
FileTime Criacao(const std::string& nativo, FileTime gravacao) {
    struct statx sx {};
    if (statx(AT_FDCWD, nativo.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts {};
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        return posix::FileTimeDe(ts);
    }
    return gravacao;
}

uint32_t Preenche(const std::string& nativo, const WideString& nome, DadosDeBusca& d) {
    struct stat st {};
    if (lstat(nativo.c_str(), &st) != 0) {
        return posix::ErroNoCaminho(errno, nativo);
    }
    d.nome = nome;
    d.atributos = posix::AtributosDe(nativo, st);
    d.tamanho = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    d.gravacao = posix::FileTimeDe(st.st_mtim);
    d.acesso = posix::FileTimeDe(st.st_atim);
    d.criacao = Criacao(nativo, d.gravacao);
    return erro::kSucesso;
}

std::string Junta(const std::string& pasta, const std::string& nome) {
    return pasta == "/" ? "/" + nome : pasta + "/" + nome;
}

}  // namespace

uint32_t Busca::Inicia(const WideString& padrao, DadosDeBusca& dados) {
    pItens.clear();
    pIndice = 0;
    std::string nativo;
    if (uint32_t r = CaminhoNativo(padrao, nativo)) {
        return r;
    }
    size_t barra = nativo.find_last_of('/');
    std::string pasta = barra == 0 ? "/" : nativo.substr(0, barra);
    std::string mascara = nativo.substr(barra + 1);
    if (!TemCuringa(mascara)) {
        DadosDeBusca d;
        if (uint32_t r = Preenche(nativo, texto::DeUtf8(mascara), d)) {
            return r;
        }
        pItens.push_back(std::move(d));
    } else {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(pasta.c_str()), closedir);
        if (!dir) {
            int e = errno;
            return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
        }
        const WideString mascaraLarga = texto::DeUtf8(mascara);
        while (struct dirent* ent = readdir(dir.get())) {
            WideString nome = texto::DeUtf8(ent->d_name);
            DadosDeBusca d;
            if (NomeCombinaComMascara(nome, mascaraLarga) &&
                Preenche(Junta(pasta, ent->d_name), nome, d) == erro::kSucesso) {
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
