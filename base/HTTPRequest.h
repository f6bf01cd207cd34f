// One HTTP exchange for a caller on the user-interface thread: a worker brings up
// the connection, sends the request and reads the response, and hands every step
// back to the user-interface thread, where the listener hears of it.
#pragma once

#include "base/SharedBuffer.h"

#include <memory>
#include <string>

namespace network {

class HTTPRequestImpl;

class HTTPRequest {
public:
    // All called on the user-interface thread. A listener may destroy the request from any of them.
    class Listener {
    public:
        virtual void on_progress(HTTPRequest& request, double fraction, const std::u16string& status) = 0;
        // The request failed.
        virtual void on_finished(HTTPRequest& request) = 0;
        // The request succeeded: the body the listener did not take chunk by chunk.
        virtual void on_body(HTTPRequest& request, const liba::SharedBuffer& body) = 0;
        // True: taken, it will not be part of the body.
        virtual bool on_chunk(HTTPRequest& request, const liba::SharedBuffer& chunk) { return false; }
        // A response header not handled here; the name in lower case.
        virtual void on_header(HTTPRequest& request, const std::u16string& name, const std::u16string& value) { }
        virtual void on_content_length(HTTPRequest& request, int length) { }
        // True: the body that follows is counted as a piece of its own.
        virtual bool on_content_range(HTTPRequest& request, int first, int last, int total) { return false; }
        virtual ~Listener() = default;
    };

    HTTPRequest(const std::u16string& url, const std::u16string& verb, Listener& listener, const std::u16string& user_agent);
    // The listener is not called during destruction.
    virtual ~HTTPRequest();
    HTTPRequest(const HTTPRequest&) = delete;
    HTTPRequest& operator=(const HTTPRequest&) = delete;

    // One or more complete header lines; before send. An existing header of that name is replaced.
    void add_header(const std::u16string& header);
    // Once per request. False, after reporting the failure, when the request could not be set up.
    bool send(const liba::SharedBuffer& body);

    const std::u16string& url() const { return m_url; }

private:
    friend class HTTPRequestImpl;

    // Expires with the request, so that code running under a listener call can tell.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
    std::unique_ptr<HTTPRequestImpl> m_impl;
    std::u16string m_url;
    Listener* m_listener { nullptr };
    bool m_sent { false };
};

}
