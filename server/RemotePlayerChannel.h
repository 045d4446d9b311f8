// RemotePlayerChannel: a player whose connection is held by another node, as the player on this
// node sees its partner. Each call becomes one message on that node's channel, naming the
// connection and the room, so that a node drops whatever reaches a room that is already over.
// It is made for one room and one partner on this node: the sender it names is fixed then.
//
// Thread rules: any thread, returning at once; the publisher keeps the messages in the order of
// the calls. When the link is down the messages are lost: the room then ends anyway.
#pragma once

#include "server/PlayerChannel.h"
#include "server/RedisPublisher.h"

class RemotePlayerChannel final : public PlayerChannel {
public:
    // Where a connection lives: the node's channel and the connection's id on that node.
    struct Address {
        std::string node;
        std::string connection;
    };

    RemotePlayerChannel(RedisPublisher& publisher, Address target, std::string roomId,
                        Address sender);

    void deliver(std::string text) override;
    // The partner is always the sender this channel was made for.
    void roomConnected(std::string announcement, std::weak_ptr<PlayerChannel> partner,
                       std::string partnerClientId) override;
    void roomEnded(std::string reply) override;
    void replaced() override;

    const Address& target() const { return target_; }

    // The messages between nodes: a kind, then fields on lines of their own, the last one being
    // the rest of the text (JSON texts as written here hold no raw line break; a client id may).
    static constexpr char RELAY = 'R';
    static constexpr char CONNECTED = 'C';
    static constexpr char ENDED = 'E';
    static constexpr char REPLACED = 'X';
    static std::string channelOf(const std::string& node);

private:
    void publish(const std::string& message);

    RedisPublisher& publisher_;
    const Address target_;
    const std::string roomId_;
    const Address sender_;
};
