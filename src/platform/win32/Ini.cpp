// Os bytes do INI no disco pelo próprio sistema, e as pastas de configuração. As
// regras são as comuns (Ini.cpp, em UTF-8), não as funções de perfil do sistema,
// que não leem UTF-8: o mesmo KAP.ini dá o mesmo resultado nos dois sistemas.
#include <random>

#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Ini.h"
#include "platform/IniNoDisco.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

// "~kap" + 8 dígitos hexadecimais, para os arquivos ao lado.
std::wstring Sufixo() {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::random_device aleatorio;
    uint32_t v = aleatorio();
    std::wstring s = L".kap-";
    for (int i = 0; i < 8; ++i, v >>= 4) {
        s += kHex[v & 0xF];
    }
    return s;
}

uint32_t GravaTudo(HANDLE h, const std::string& bytes) {
    size_t feito = 0;
    while (feito < bytes.size()) {
        DWORD agora = 0;
        if (!::WriteFile(h, bytes.data() + feito, static_cast<DWORD>(bytes.size() - feito), &agora,
                         nullptr)) {
            return win32::UltimoErro();
        }
        feito += agora;
    }
    return ::FlushFileBuffers(h) ? erro::kSucesso : win32::UltimoErro();
}

// Cria as pastas que faltam, de cima para baixo (como mkdir -p no POSIX), depois
// da raiz ("C:\\" ou "\\\\srv\\sh\\"); true quando a pasta existe no fim.
// Cria a pasta e as que faltam acima dela; o código da falha, ou 0.
uint32_t CriaPastas(const WideString& pasta) {
    size_t i = pasta.rfind(u"\\\\", 0) == 0 ? pasta.find(u'\\', pasta.find(u'\\', 2) + 1)
                                            : pasta.find(u'\\');
    while (i != WideString::npos) {
        i = pasta.find(u'\\', i + 1);
        const uint32_t r = CriaPastaDoSistema(pasta.substr(0, i));  // npos: a pasta inteira
        if (r != erro::kSucesso && r != erro::kJaExiste) {
            return r;
        }
    }
    uint32_t atributos = 0;
    const uint32_t r = LeAtributos(pasta, atributos);
    if (r != erro::kSucesso) {
        return r;
    }
    return (atributos & atributo::kPasta) != 0 ? erro::kSucesso : erro::kNomeDePastaInvalido;
}

// A pasta base (de uma variável de ambiente, ou a temporária) + "\kap-restaura",
// criada; vazio quando a base falta ou a pasta não serve.
WideString PastaNaBase(const wchar_t* variavel, FalhaDaPastaDeEstado* falha) {
    wchar_t buf[32768];
    const DWORD n =
        variavel ? ::GetEnvironmentVariableW(variavel, buf, 32768) : ::GetTempPathW(32768, buf);
    if (n == 0 || n >= 32768) {
        if (falha) {
            *falha = {WideString(), erro::kCaminhoNaoEncontrado};
        }
        return WideString();
    }
    const WideString base = CaminhoDoPrograma(texto::ParaUtf8(win32::DoSistema({buf, n})));
    const WideString pasta =
        base + (!base.empty() && base.back() == u'\\' ? u"kap-restaura" : u"\\kap-restaura");
    uint32_t r = CriaPastas(pasta);
    if (r == erro::kSucesso && !PastaAceitaGravacao(pasta)) {
        r = erro::kAcessoNegado;
    }
    if (r != erro::kSucesso) {
        if (falha) {
            *falha = {pasta, r};
        }
        return WideString();
    }
    return pasta;
}

}  // namespace

uint32_t LeBytesDoIni(const WideString& arquivo, std::string& bytes) {
    bytes.clear();
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(arquivo, sistema)) {
        return r;
    }
    win32::HandleDoSistema h(::CreateFileW(sistema.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valido()) {
        const uint32_t e = win32::UltimoErro();
        return e == erro::kArquivoNaoEncontrado || e == erro::kCaminhoNaoEncontrado ? erro::kSucesso
                                                                                    : e;
    }
    char buf[8192];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.Get(), buf, sizeof buf, &n, nullptr)) {
            return win32::UltimoErro();
        }
        if (n == 0) {
            return erro::kSucesso;
        }
        bytes.append(buf, n);
    }
}

uint32_t TrocaBytesDoIni(const WideString& arquivo, const std::string& bytes) {
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(arquivo, sistema)) {
        return r;
    }
    const std::wstring temporario = sistema + Sufixo();
    uint32_t r = erro::kSucesso;
    {
        win32::HandleDoSistema h(::CreateFileW(temporario.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.Valido()) {
            return win32::UltimoErro();
        }
        r = GravaTudo(h.Get(), bytes);
    }
    if (r == erro::kSucesso && !::MoveFileExW(temporario.c_str(), sistema.c_str(),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        r = win32::UltimoErro();
    }
    if (r != erro::kSucesso) {
        ::DeleteFileW(temporario.c_str());
    }
    return r;
}

WideString PastaAlternativaDeConfiguracao(FalhaDaPastaDeEstado* falha) {
    return PastaNaBase(L"LOCALAPPDATA", falha);
}

const char* VariavelDaPastaDeEstado() {
    return "LOCALAPPDATA";
}

const char* VariaveisDaBaseDaPastaDeEstado() {
    return "LOCALAPPDATA";
}

WideString PastaTemporariaDosLogs() {
    // A pasta temporária do Windows (TMP, TEMP...) já é só do usuário.
    return PastaNaBase(nullptr, nullptr);
}

bool PastaAceitaGravacao(const WideString& pasta) {
    std::wstring sistema;
    if (win32::CaminhoDoSistema(pasta, sistema) != erro::kSucesso) {
        return false;
    }
    const DWORD a = ::GetFileAttributesW(sistema.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    // A prova é criar: um arquivo temporário que o sistema apaga ao fechar.
    // A pasta pode vir com a barra final (uma raiz sempre vem).
    const wchar_t* barra = !sistema.empty() && sistema.back() == L'\\' ? L"" : L"\\";
    const std::wstring teste = sistema + barra + L"~kap" + Sufixo() + L".tmp";
    win32::HandleDoSistema h(::CreateFileW(
        teste.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return h.Valido();
}

}  // namespace plataforma
