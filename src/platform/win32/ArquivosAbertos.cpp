// Arquivo aberto no Windows: CreateFileW com os modos de compartilhamento do
// próprio sistema, ReadFile, WriteFile, SetFilePointerEx, GetFileSizeEx.
//
// Semântica de backup (FILE_FLAG_BACKUP_SEMANTICS): abre pastas e pede também os
// direitos de gravar a segurança (WRITE_DAC, WRITE_OWNER, ACCESS_SYSTEM_SECURITY),
// que a gravação de backup usa. Quem não tem o privilégio de segurança (ou de
// posse) ainda abre: cada recusa de acesso (5, 1314) tenta de novo com menos
// direitos, até a abertura simples.
#include <iterator>

#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

constexpr uint32_t kPrivilegioNaoTido = 1314;  // ERROR_PRIVILEGE_NOT_HELD

DWORD AcessoDoSistema(Acesso acesso) {
    switch (acesso) {
        case Acesso::Leitura:
            return GENERIC_READ;
        case Acesso::Escrita:
            return GENERIC_WRITE;
        case Acesso::LeituraEscrita:
            break;
    }
    return GENERIC_READ | GENERIC_WRITE;
}

DWORD CompartilhamentoDoSistema(Compartilhamento comp) {
    switch (comp) {
        case Compartilhamento::Nenhum:
            return 0;
        case Compartilhamento::Leitura:
            return FILE_SHARE_READ;
        case Compartilhamento::Escrita:
            return FILE_SHARE_WRITE;
        case Compartilhamento::LeituraEscrita:
            break;
    }
    return FILE_SHARE_READ | FILE_SHARE_WRITE;
}

DWORD CriacaoDoSistema(Criacao criacao) {
    switch (criacao) {
        case Criacao::SoExistente:
            return OPEN_EXISTING;
        case Criacao::CriaSempre:
            return CREATE_ALWAYS;
        case Criacao::CriaNovo:
            return CREATE_NEW;
        case Criacao::AbreOuCria:
            break;
    }
    return OPEN_ALWAYS;
}

// CreateFileW; com semântica de backup, também com os direitos de segurança, do
// conjunto mais completo ao mais simples enquanto o sistema recusar o acesso.
uint32_t TentaAbrir(const std::wstring& sistema, DWORD acesso, DWORD comp, DWORD criacao,
                    DWORD flags, bool semanticaBackup, IdentificadorNativo& saida) {
    static constexpr DWORD kDireitos[] = {WRITE_DAC | WRITE_OWNER | ACCESS_SYSTEM_SECURITY,
                                          WRITE_DAC | WRITE_OWNER, WRITE_DAC, 0};
    const size_t primeiro = semanticaBackup ? 0 : std::size(kDireitos) - 1;
    uint32_t r = erro::kAcessoNegado;
    for (size_t i = primeiro; i < std::size(kDireitos); ++i) {
        HANDLE h = ::CreateFileW(sistema.c_str(), acesso | kDireitos[i], comp, nullptr, criacao,
                                 flags, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            saida = win32::Identificador(h);
            return erro::kSucesso;
        }
        r = win32::UltimoErro();
        if (r != erro::kAcessoNegado && r != kPrivilegioNaoTido) {
            break;
        }
    }
    return r;
}

// Confinado, antes de abrir um item que pode existir: um ponto de reparse no último
// nome não é aberto (criar um novo só responde 80); e um somente leitura não se abre
// para gravar, como o sistema responde (o Wine não recusa quando o item é aberto sem
// seguir pontos de reparse).
uint32_t ConfereUltimoNome(const win32::NiveisPresos& niveis, const std::wstring& sistema,
                           Acesso acesso) {
    const DWORD a =
        niveis.Confinado() ? ::GetFileAttributesW(sistema.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (a == INVALID_FILE_ATTRIBUTES) {
        return erro::kSucesso;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        return erro::kPassaPorLink;
    }
    const bool somenteLeitura =
        (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY;
    return somenteLeitura && acesso != Acesso::Leitura ? erro::kAcessoNegado : erro::kSucesso;
}

}  // namespace

bool ArquivoLivre(const WideString& caminho) {
    std::wstring sistema;
    win32::NiveisPresos niveis;
    if (win32::CaminhoDoSistema(caminho, sistema) != erro::kSucesso ||
        niveis.Prende(sistema) != erro::kSucesso) {
        return false;
    }
    // Sem compartilhar: outra abertura qualquer responde 32. Um ponto de reparse
    // é aberto ele mesmo (não seguido) e recusado.
    win32::HandleDoSistema h(::CreateFileW(sistema.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return h.Valido() && ::GetFileType(h.Get()) == FILE_TYPE_DISK &&
           niveis.RecusaReparse(h.Get()) == erro::kSucesso;
}

void Arquivo::Fecha() {
    if (Aberto()) {
        ::CloseHandle(win32::Handle(pId));
        pId = kSemIdentificador;
    }
}

uint32_t Arquivo::Abre(const WideString& caminho, Acesso acesso, Compartilhamento comp,
                       Criacao criacao, Arquivo& saida, bool semanticaBackup) {
    saida.Fecha();
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(caminho, sistema)) {
        return r;
    }
    // Só leitura (o backup, as partes, os discos): pelo caminho, como sempre.
    const bool soLeitura =
        criacao == Criacao::SoExistente && acesso == Acesso::Leitura && !semanticaBackup;
    win32::NiveisPresos niveis;
    if (uint32_t r = soLeitura ? erro::kSucesso : niveis.Prende(sistema)) {
        return r;
    }
    if (uint32_t r = criacao == Criacao::CriaNovo ? erro::kSucesso
                                                  : ConfereUltimoNome(niveis, sistema, acesso)) {
        return r;
    }
    const std::string nativo = win32::NativoDasFalhas(sistema);
    if (criacao != Criacao::SoExistente) {
        if (uint32_t r = falhas::Confere(falhas::Chamada::Cria, nativo)) {
            return r;
        }
    }
    saida.pVigiado = falhas::Vigia(nativo);
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (semanticaBackup ? FILE_FLAG_BACKUP_SEMANTICS : 0) |
                  niveis.SemSeguir();
    uint32_t r = TentaAbrir(sistema, AcessoDoSistema(acesso), CompartilhamentoDoSistema(comp),
                            CriacaoDoSistema(criacao), flags, semanticaBackup, saida.pId);
    // Recriar um oculto ou de sistema pede os mesmos atributos (senão, 5); o POSIX
    // recria qualquer um.
    const DWORD existente = r == erro::kAcessoNegado && criacao == Criacao::CriaSempre
                                ? ::GetFileAttributesW(sistema.c_str())
                                : INVALID_FILE_ATTRIBUTES;
    constexpr DWORD kOcultoOuSistema = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (existente != INVALID_FILE_ATTRIBUTES && (existente & kOcultoOuSistema) &&
        !(existente & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        flags = (flags & ~FILE_ATTRIBUTE_NORMAL) | (existente & kOcultoOuSistema);
        r = TentaAbrir(sistema, AcessoDoSistema(acesso), CompartilhamentoDoSistema(comp),
                       CriacaoDoSistema(criacao), flags, semanticaBackup, saida.pId);
    }
    // Trocado por um ponto de reparse entre a conferência e a abertura: aberto o
    // próprio ponto, nunca o alvo, e recusado.
    if (r == erro::kSucesso && niveis.RecusaReparse(win32::Handle(saida.pId))) {
        saida.Fecha();
        return erro::kPassaPorLink;
    }
    return r;
}

// Junta leituras até n bytes, o fim do arquivo ou um erro. Com deslocamento >= 0
// lê dali (OVERLAPPED) e devolve a posição de antes, que a leitura síncrona move.
uint32_t Arquivo::LeDoSistema(char* p, uint32_t n, uint32_t& lidos, int64_t deslocamento) {
    const HANDLE h = win32::Handle(pId);
    LARGE_INTEGER antes{};
    if (deslocamento >= 0 && !::SetFilePointerEx(h, LARGE_INTEGER{}, &antes, FILE_CURRENT)) {
        return win32::UltimoErro();
    }
    uint32_t r = erro::kSucesso;
    while (lidos < n) {
        DWORD agora = 0;
        OVERLAPPED em{};
        if (deslocamento >= 0) {
            const uint64_t onde = static_cast<uint64_t>(deslocamento) + lidos;
            em.Offset = static_cast<DWORD>(onde);
            em.OffsetHigh = static_cast<DWORD>(onde >> 32);
        }
        if (!::ReadFile(h, p + lidos, n - lidos, &agora, deslocamento >= 0 ? &em : nullptr)) {
            const uint32_t e = win32::UltimoErro();
            r = e == erro::kFimDoArquivo ? erro::kSucesso : e;  // leitura posicionada no fim
            break;
        }
        if (agora == 0) {
            break;
        }
        lidos += agora;
    }
    if (deslocamento >= 0) {
        ::SetFilePointerEx(h, antes, nullptr, FILE_BEGIN);
    }
    return r;
}

// Sem leitura espalhada para buffers quaisquer no Windows: duas leituras seguidas.
uint32_t Arquivo::LeEmDoisDoSistema(uint64_t deslocamento, char* a, uint32_t na, char* b,
                                    uint32_t nb, uint32_t& lidos) {
    if (uint32_t r = LeDoSistema(a, na, lidos, static_cast<int64_t>(deslocamento))) {
        return r;
    }
    if (lidos < na) {
        return erro::kSucesso;  // o fim do arquivo
    }
    uint32_t emB = 0;
    const uint32_t r = LeDoSistema(b, nb, emB, static_cast<int64_t>(deslocamento + na));
    lidos += emB;
    return r;
}

uint32_t Arquivo::GravaNoSistema(const char* p, uint32_t n, uint32_t& gravados) {
    while (gravados < n) {
        DWORD agora = 0;
        if (!::WriteFile(win32::Handle(pId), p + gravados, n - gravados, &agora, nullptr)) {
            return win32::UltimoErro();
        }
        if (agora == 0) {
            return erro::kDiscoCheio2;
        }
        gravados += agora;
    }
    return erro::kSucesso;
}

uint32_t Arquivo::Posiciona(int64_t deslocamento, Origem origem, uint64_t* novaPosicao) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    const DWORD de = origem == Origem::Inicio  ? FILE_BEGIN
                     : origem == Origem::Atual ? FILE_CURRENT
                                               : FILE_END;
    LARGE_INTEGER d{};
    d.QuadPart = deslocamento;
    LARGE_INTEGER nova{};
    if (!::SetFilePointerEx(win32::Handle(pId), d, &nova, de)) {
        return win32::UltimoErro();  // 131 antes do início, como no POSIX
    }
    if (novaPosicao) {
        *novaPosicao = static_cast<uint64_t>(nova.QuadPart);
    }
    return erro::kSucesso;
}

uint32_t Arquivo::Tamanho(uint64_t& tamanho) const {
    tamanho = 0;
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    LARGE_INTEGER t{};
    if (!::GetFileSizeEx(win32::Handle(pId), &t)) {
        return win32::UltimoErro();
    }
    tamanho = static_cast<uint64_t>(t.QuadPart);
    return erro::kSucesso;
}

uint32_t Arquivo::TruncaAqui() {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    return ::SetEndOfFile(win32::Handle(pId)) ? erro::kSucesso : win32::UltimoErro();
}

}  // namespace plataforma
