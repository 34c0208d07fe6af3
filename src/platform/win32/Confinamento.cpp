// O confinamento do destino no Windows: a pasta confinada aberta uma vez e, abaixo
// dela, cada nível aberto com FILE_FLAG_OPEN_REPARSE_POINT, conferido e preso
// enquanto a chamada corre (NiveisPresos). Os locais originais não são confinados:
// as unidades são as do próprio sistema, sem [UNIDADES].
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/ConfinamentoComum.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

// A pasta aberta sem seguir um ponto de reparse, presa contra renomear e apagar.
HANDLE AbreNivel(const std::wstring& sistema) {
    return ::CreateFileW(sistema.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

DWORD AtributosDe(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

std::wstring SemBarraFinal(std::wstring s) {
    while (s.size() > 1 && s.back() == L'\\' && s[s.size() - 2] != L':') {
        s.pop_back();
    }
    return s;
}

}  // namespace

namespace confinamento {

IdentificadorNativo AbreRaiz(const std::string& nativo, uint32_t& erro) {
    std::wstring sistema;
    if ((erro = win32::CaminhoDoSistema(texto::DeUtf8(nativo), sistema)) != 0) {
        return kSemIdentificador;
    }
    // A própria pasta segue pontos de reparse (o usuário a escolheu) e não é presa.
    HANDLE h = ::CreateFileW(sistema.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        erro = win32::UltimoErro();
        erro = erro == erro::kArquivoNaoEncontrado ? erro::kCaminhoNaoEncontrado : erro;
        return kSemIdentificador;
    }
    return win32::Identificador(h);
}

void FechaRaiz(IdentificadorNativo id) {
    ::CloseHandle(win32::Handle(id));
}

size_t InicioAbaixo(const std::string& nativo, const std::string& raiz) {
    const WideString n = texto::Maiusculas(texto::DeUtf8(nativo));
    const WideString r =
        win32::DoSistema(SemBarraFinal(win32::Largo(texto::Maiusculas(texto::DeUtf8(raiz)))));
    const size_t inicio = r.back() == u'\\' ? r.size() : r.size() + 1;  // "C:\" ou "C:\pasta"
    const bool abaixo =
        n.size() > inicio && n.compare(0, r.size(), r) == 0 && n[inicio - 1] == u'\\';
    return abaixo ? inicio : 0;
}

std::vector<WideString> PastasDosLocaisOriginais() {
    return {};
}

}  // namespace confinamento

namespace win32 {

uint32_t NiveisPresos::Prende(const std::wstring& sistema) {
    const std::string nativo = NativoDasFalhas(sistema);
    size_t inicio = 0;
    auto raiz = confinamento::RaizDe(nativo, inicio);
    if (!raiz) {
        return erro::kSucesso;
    }
    pConfinado = true;
    uint32_t r = erro::kSucesso;
    if (raiz->Identificador(r) == kSemIdentificador) {
        return r;
    }
    // nativo e sistema diferem só no prefixo: o resto abaixo da pasta é o mesmo.
    std::wstring resto = Largo(texto::DeUtf8(nativo.substr(inicio)));
    const std::wstring base = sistema.substr(0, sistema.size() - resto.size());
    while (!resto.empty() && resto.back() == L'\\') {
        resto.pop_back();  // "pasta\": o último nome é a pasta
    }
    size_t comeco = 0;
    for (size_t barra = resto.find(L'\\');; barra = resto.find(L'\\', barra + 1)) {
        const std::wstring nome = resto.substr(comeco, barra - comeco);
        if (nome.empty() || nome == L"." || nome == L"..") {
            return erro::kNomeInvalido;
        }
        if (barra == std::wstring::npos) {
            return erro::kSucesso;  // o último nome fica para a chamada
        }
        comeco = barra + 1;
        HandleDoSistema nivel(AbreNivel(base + resto.substr(0, barra)));
        if (!nivel.Valido()) {
            const uint32_t e = UltimoErro();
            return e == erro::kArquivoNaoEncontrado ? erro::kCaminhoNaoEncontrado : e;
        }
        const DWORD a = AtributosDe(nivel.Get());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return erro::kPassaPorLink;
        }
        if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
            return erro::kCaminhoNaoEncontrado;
        }
        pNiveis.push_back(std::move(nivel));
    }
}

uint32_t NiveisPresos::RecusaReparse(HANDLE h) const {
    const DWORD a = pConfinado ? AtributosDe(h) : INVALID_FILE_ATTRIBUTES;
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) ? erro::kPassaPorLink
                                                                              : erro::kSucesso;
}

}  // namespace win32
}  // namespace plataforma
