/*
 * Runs an LDAP connection as a state machine on an asynchronous socket. The caller goes through
 * connect(), bind() and then the requests; socket signals and bind responses change the state in
 * between. A request takes a message id, creates its result object under that id and writes one
 * framed message. Incoming bytes gather in m_receiveBuffer, from which readOneMessage() takes one
 * message per event loop pass and emits it as newLDAPMessage. The client itself acts only on bind
 * responses.
 */
#include "LDAPClientImpl.h"

#include "LDAPFrame.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageUnbindRequest.h"
#include "LDAPOperationResultImpl.h"
#include "LDAPSearchResultsImpl.h"
#include "LDAPSocket.h"

#include <QDebug>
#include <QTimer>
#include <memory>

namespace ldap_impl {

namespace {

// The first attribute without values, or the null attribute.
LdapAttribute firstWithoutValues(const QList<LdapAttribute>& attributes)
{
    for (const LdapAttribute& attribute : attributes) {
        if (attribute.values().isEmpty())
            return attribute;
    }
    return LdapAttribute();
}

}  // namespace

LDAPClientImpl::LDAPClientImpl(QObject* parent)
    : LdapClient(parent)
    , m_socket(new LDAPSocket(this))
    , m_socketServiceTimeoutMs(LDAPSocket::DefaultServiceTimeoutMs)
{
    // Qt calls slots in the order they were connected, so the client has handled a message before
    // slots connected later see it.
    QObject::connect(this, &LDAPClientImpl::newLDAPMessage, this, &LDAPClientImpl::onNewLDAPMessage);
}

LDAPClientImpl::~LDAPClientImpl()
{
    // The socket, a child, closes after this part is gone.
    if (m_socket)
        QObject::disconnect(m_socket, nullptr, this, nullptr);
}

void LDAPClientImpl::connect(const QString& host, quint16 port, bool useSsl)
{
    if (m_state != Unconnected)
        return;
    // 389 is the usual port for plain LDAP and 636 for LDAP over TLS. A mismatch is only logged;
    // the connection goes ahead as asked.
    if (port == 389 && useSsl)
        qWarning().noquote() << "You set LDAP port 389 AND using SSL, double check that you NEED SSL for this port.";
    if (port == 636 && !useSsl)
        qWarning().noquote()
            << "You set LDAP port 636 AND NOT using SSL, double check that you DON'T NEED SSL for this port.";

    // The state stays Unconnected while a connection is being set up, so a second call gets this
    // far and replaces the first attempt.
    dropSocket();
    // Bytes left from an earlier connection would be read as the start of the new stream.
    m_receiveBuffer.clear();
    m_socket = new LDAPSocket(this);
    m_socket->setServiceTimeout(m_socketServiceTimeoutMs);
    // With TLS, connected() comes before the handshake, so only encrypted() counts as ready.
    if (useSsl)
        QObject::connect(m_socket, &QSslSocket::encrypted, this, &LDAPClientImpl::onSocketReady);
    else
        QObject::connect(m_socket, &QSslSocket::connected, this, &LDAPClientImpl::onSocketReady);
    QObject::connect(m_socket, &QSslSocket::errorOccurred, this, &LDAPClientImpl::onSocketError);
    QObject::connect(m_socket, &QSslSocket::disconnected, this, &LDAPClientImpl::onSocketDisconnected);
    QObject::connect(m_socket, &QSslSocket::readyRead, this, &LDAPClientImpl::onSocketReadyRead);
    if (useSsl)
        m_socket->connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    else
        m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void LDAPClientImpl::bind(const QString& dn, const QString& password)
{
    if (m_state != Connected)
        return;
    if (password.isEmpty()) {
        // A DN with an empty password is an unauthenticated bind (RFC 4513 5.1.2), which many
        // directories grant; callers take a bound session as proof of the password.
        qDebug().noquote() << "LDAP bind refused without sending: empty password, DN: " + dn;
        // Posted, so that the outcome arrives after bind() has returned, as a server's answer
        // would. The state may have changed by then and is checked again; if the client is deleted
        // first, the call doesn't run.
        QTimer::singleShot(0, this, [this]() {
            if (m_state == Connected)
                setState(BindFailed);
        });
        return;
    }
    // There is no result object for a bind: onNewLDAPMessage() knows the answer by its type, and
    // the state stays Connected until then.
    send(LDAPMessageBindRequest(takeMessageId(), dn, password));
}

void LDAPClientImpl::unbind()
{
    if (m_state != Bound)
        return;
    // An Unbind has no response, so the state changes without waiting. Connected doesn't count as
    // an end in endsWaitingRequests().
    send(LDAPMessageUnbindRequest(takeMessageId()));
    setState(Connected);
}

LdapSearchResults* LDAPClientImpl::search(const LdapSearchConfig& config)
{
    if (m_state != Bound)
        return nullptr;
    const qint32 messageId = takeMessageId();
    // Created before the request is written, so the object is there under its id before an answer
    // can come.
    auto* results = new LDAPSearchResultsImpl(this, messageId, config);
    send(LDAPMessageSearchRequest(messageId, config));
    return results;
}

LdapOperationResult* LDAPClientImpl::add(const QString& dn, const QList<LdapAttribute>& attributes)
{
    if (m_state != Bound)
        return nullptr;
    // An Add needs at least one value for each attribute. The check comes before takeMessageId(),
    // so a refusal uses no id.
    const LdapAttribute empty = firstWithoutValues(attributes);
    if (!empty.isNull()) {
        qCritical().noquote() << "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name: "
                                     + empty.name();
        return nullptr;
    }
    const qint32 messageId = takeMessageId();
    auto* result = new LDAPOperationResultImpl(this, messageId);
    send(LDAPMessageAddRequest(messageId, dn, attributes));
    return result;
}

// LDAP deletes only entries without children; for others the server answers NotAllowedOnNonLeaf.
LdapOperationResult* LDAPClientImpl::remove(const QString& dn)
{
    if (m_state != Bound)
        return nullptr;
    const qint32 messageId = takeMessageId();
    auto* result = new LDAPOperationResultImpl(this, messageId);
    send(LDAPMessageDeleteRequest(messageId, dn));
    return result;
}

// The answer is in the result code, CompareTrue or CompareFalse, so testing for Success doesn't
// tell whether the value matched.
LdapOperationResult* LDAPClientImpl::compare(const QString& dn, const QString& attributeName,
                                             const LdapAttributeValue& value)
{
    if (m_state != Bound)
        return nullptr;
    const qint32 messageId = takeMessageId();
    auto* result = new LDAPOperationResultImpl(this, messageId);
    send(LDAPMessageCompareRequest(messageId, dn, attributeName, value));
    return result;
}

LdapOperationResult* LDAPClientImpl::modify(const QString& dn, const QList<LdapModifyOption>& options)
{
    if (m_state != Bound)
        return nullptr;
    for (const LdapModifyOption& option : options) {
        // This applies whatever the operation is: a delete (1) or replace (2) without values is
        // refused too. One such option refuses the whole request.
        if (option.attribute().values().isEmpty()) {
            qCritical().noquote()
                << "Can't do LDAP MODIFY operation with empty LdapAttribute values, LdapAttribute name: "
                       + option.attribute().name();
            return nullptr;
        }
    }
    const qint32 messageId = takeMessageId();
    auto* result = new LDAPOperationResultImpl(this, messageId);
    send(LDAPMessageModifyRequest(messageId, dn, options));
    return result;
}

// Sends a ModifyDN, which renames an entry and can move it below another parent. With deleteOldRdn
// false, the old RDN value stays in the entry as an ordinary attribute value.
LdapOperationResult* LDAPClientImpl::modify(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                            const QString& newSuperior)
{
    if (m_state != Bound)
        return nullptr;
    const qint32 messageId = takeMessageId();
    auto* result = new LDAPOperationResultImpl(this, messageId);
    send(LDAPMessageModifyDNRequest(messageId, dn, newRdn, deleteOldRdn, newSuperior));
    return result;
}

void LDAPClientImpl::send(const LDAPMessage& message)
{
    // Null after dropSocket(); the message is then dropped without notice.
    if (m_socket)
        m_socket->write(LDAPFrame::fromMessage(&message).toByteArray());
}

void LDAPClientImpl::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    // Emitted last, with the new state already set, because a slot may call back into the client
    // or delete it. Callers likewise touch no member after setState().
    emit stateChanged();
}

void LDAPClientImpl::onSocketReady()
{
    if (m_state == Unconnected)
        setState(Connected);
}

void LDAPClientImpl::onSocketError(QAbstractSocket::SocketError error)
{
    // Has to come before setState(): a slot may call connect() on Unconnected, and dropping
    // afterwards would close the new socket. It also keeps a later disconnected() of the old
    // socket away from the client.
    dropSocket();
    m_receiveBuffer.clear();
    // A server closing an established connection (after an unbind, or when it stops) ends it as
    // a disconnection; before the socket was ready it is a failed connect.
    const bool isDisconnection = error == QAbstractSocket::RemoteHostClosedError && m_state != Unconnected;
    // A remote close in Bound gives Unconnected, and connect() may be called again. The same error
    // during connection setup, or a refused connection, gives SocketError.
    setState(isDisconnection ? Unconnected : SocketError);
}

void LDAPClientImpl::onSocketDisconnected()
{
    // SocketError is final and must not be overwritten here.
    if (m_state != SocketError)
        setState(Unconnected);
}

void LDAPClientImpl::onSocketReadyRead()
{
    // A posted pass reads what has arrived meanwhile: one message per pass of the event loop.
    if (!m_isReadPassPosted)
        readOneMessage();
}

void LDAPClientImpl::postReadPass()
{
    if (m_isReadPassPosted)
        return;
    m_isReadPassPosted = true;
    QTimer::singleShot(0, this, [this]() {
        // Cleared before reading, because readOneMessage() posts the next pass; with the flag
        // still set, that post would be ignored and reading would stall.
        m_isReadPassPosted = false;
        readOneMessage();
    });
}

void LDAPClientImpl::readOneMessage()
{
    // A posted pass can run after the connection has ended.
    if (m_state == Unconnected || m_state == SocketError)
        return;
    if (m_socket)
        m_receiveBuffer.append(m_socket->readAll());
    bool isProtocolError = false;
    const LDAPFrame frame = LDAPFrame::fromByteArray(&m_receiveBuffer, &isProtocolError);
    if (isProtocolError) {
        qCritical().noquote() << "LDAP protocol error: an envelope that cannot be read, connection closed";
        // Once an envelope is unreadable, the start of the next message can't be found.
        // UnknownSocketError leads to SocketError from any state.
        onSocketError(QAbstractSocket::UnknownSocketError);
        return;
    }
    // No whole message is left, so the chain of passes ends until readyRead starts it again. With
    // two and a half messages buffered, two passes deliver one each and the third stops here.
    if (frame.isNull())
        return;

    // A message the codec does not decode (a search result reference among them) is skipped;
    // the next pass goes on with the buffer, which may hold whole messages already.
    const std::unique_ptr<LDAPMessage> message(LDAPMessage::createFromByteArray(frame.data()));
    // A slot of newLDAPMessage may delete the client; the pointer is then null and no member is
    // touched.
    const QPointer<LDAPClientImpl> self(this);
    if (message && !message->isNull())
        emit newLDAPMessage(*message);
    if (self)
        postReadPass();
}

void LDAPClientImpl::onNewLDAPMessage(const LDAPMessage& message)
{
    if (message.type() != LDAPMessage::BindResponse)
        return;
    // The type check above is what makes this cast valid.
    const LdapResult& result = static_cast<const LDAPMessageBindResponse&>(message).result();
    if (result.code() == LdapResultCode::Success) {
        setState(Bound);
        return;
    }
    qDebug().noquote() << "LDAP bind error, result: " + result.toString();
    // Bound can be lost this way: if two binds are sent before the first answer, a success
    // followed by a failure ends in BindFailed.
    if (m_state == Connected || m_state == Bound)
        setState(BindFailed);
}

void LDAPClientImpl::dropSocket()
{
    if (!m_socket)
        return;
    LDAPSocket* socket = m_socket;
    // From here on the client has no socket, though the old object lives on until its deletion
    // below.
    m_socket = nullptr;
    // The abort() below can emit signals, which must not reach a client that may already hold a
    // new socket.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Closed and deleted after the socket's own signal, which may be the one running now.
    QTimer::singleShot(0, socket, [socket]() {
        // The socket is the timer's context, so this doesn't run if the client, its parent, has
        // deleted it first.
        socket->abort();
        socket->deleteLater();
    });
}

}  // namespace ldap_impl
